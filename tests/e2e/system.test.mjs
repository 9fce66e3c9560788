// System services end to end: the local cloud service offers a newer version, the update dialog
// appears after start, and installing it through the stub sudo and dpkg restarts the app; and
// the settings pages of the system services, each shown and driven in the real window.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, symlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  buildDir,
  findShown,
  login,
  pidsOfExe,
  processAlive,
  readLog,
  retype,
  screenshot,
  shown,
  startApp,
  startCloud,
  stopAll,
  stopClouds,
  stripAnsi,
  testIdText,
  waitFor,
} from './harness/index.mjs';

after(stopAll);
after(stopClouds);

const T = { timeout: 240000 };
const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const PASSWORD = 'e2e-sudo-pass';

// The stand-in packages of the tiny program, built for this run.
function buildPackages() {
  const out = mkdtempSync(path.join(os.tmpdir(), 'packages-'));
  execFileSync('sh', [
    path.join(repo, 'tests/native/system/packages/make-packages.sh'),
    path.join(buildDir(), 'tests/native/system/tiny_update_program'),
    out,
    '9.9.9',
  ]);
  return out;
}

// A directory of stub programs (installers and terminals) put first on the app's PATH, and the
// log they write.
function stubPath() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'stubs-'));
  const bin = path.join(dir, 'bin');
  mkdirSync(bin);
  for (const name of ['sudo', 'dpkg', 'rpm', 'x-terminal-emulator', 'gnome-terminal', 'konsole', 'xfce4-terminal', 'xterm'])
    symlinkSync(path.join(repo, 'tests/stubs', name), path.join(bin, name));
  const log = path.join(dir, 'stub.log');
  return { env: { PATH: `${bin}:${process.env.PATH}`, STUB_LOG: log, STUB_SUDO_PASSWORD: PASSWORD }, log };
}
const stubCalls = (log) => (existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n').filter(Boolean) : []);

const byId = (id) => By.css(`[data-testid="${id}"]`);
const startLines = (home) => stripAnsi(readLog(home)).split('\n').filter((l) => l.includes('Starting Tidaro...')).length;

// Dismisses the notices still shown, so that a screenshot shows the page beneath.
const clearToasts = (driver) => driver.executeScript(`document.querySelectorAll('.toast__close').forEach((b) => b.click())`);
// Scrolls the settings dialog's page area to its end (for a screenshot of the lower part).
const scrollPageToEnd = (driver) =>
  driver.executeScript(`const m = document.querySelector('.settings-content'); m.scrollTop = m.scrollHeight;`);

async function openSection(driver, label) {
  if (!(await shown(driver, 'settings-dialog'))) await (await findShown(driver, 'open-settings')).click();
  await findShown(driver, 'settings-dialog');
  await waitFor(
    () =>
      driver.executeScript(
        `const b = [...document.querySelectorAll('.settings-nav__item')].find((x) => x.textContent.trim() === arguments[0]);
         if (!b) return false; b.click(); return b.getAttribute('aria-current') === 'page';`,
        label,
      ),
    { message: `section ${label}` },
  );
}

describe('the update path', () => {
  test('a newer version is offered after start and installing it restarts the app', T, async () => {
    const packages = buildPackages();
    const cloud = await startCloud();
    const stubs = stubPath();
    const release = await cloud.control('POST', 'releases', { name: 'tidaro_9.9.9_amd64.deb', path: path.join(packages, 'tidaro_9.9.9_amd64.deb') });
    await cloud.control('POST', 'version', {
      manifest: { version: '9.9.9', changelog: ['全新的更新通道', '修复若干问题'], deb_url: release.url, rpm_url: release.url, appimage_url: release.url },
    });

    const app = await startApp({ env: { ...cloud.appEnv, ...stubs.env } });
    const { driver } = app;
    const platform = await app.invoke('get_platform');
    assert.equal(platform.ok, true);
    // No sign-in is needed: the check runs 3 s after start whatever the page shows (the AI
    // configuration wizard is skipped first, as the dialog belongs to the main layout).
    const skip = await findShown(driver, 'wizard-skip');
    await skip.click();

    const dialog = await findShown(driver, 'update-dialog', { timeout: 30000 });
    assert.equal(await testIdText(driver, 'update-current'), '1.4.2');
    assert.equal(await testIdText(driver, 'update-latest'), '9.9.9');
    assert.match(await testIdText(driver, 'update-notes'), /全新的更新通道/);
    console.log(`screenshot: ${await screenshot(driver, 'update-dialog.png')}`);
    assert.ok(await dialog.isDisplayed());

    const needsPassword = platform.value.need_sudo;
    if (needsPassword) {
      // A wrong password: sudo's own refusal is shown and the app keeps running.
      const field = await findShown(driver, 'update-password');
      await field.sendKeys('wrong-password');
      await (await findShown(driver, 'update-install')).click();
      await waitFor(async () => ((await testIdText(driver, 'update-error')) ?? '').startsWith('安装失败: '), { message: 'the installer error' });
      console.log(`screenshot: ${await screenshot(driver, 'update-dialog-error.png')}`);
      assert.equal(app.exitStatus(), null);
      // The field is drawn anew once the installation ended; the typed password stayed in it.
      const again = await findShown(driver, 'update-password');
      assert.equal(await again.getAttribute('value'), 'wrong-password');
      await retype(again, PASSWORD);
      await waitFor(async () => (await again.getAttribute('value')) === PASSWORD, { message: 'the password typed anew' });
    }

    // The next download is held back a moment, so that the progress shows.
    await cloud.control('POST', 'releases/answers', { name: 'tidaro_9.9.9_amd64.deb', answers: [{ delay_ms: 3000 }] });
    await (await findShown(driver, 'update-install')).click();
    await findShown(driver, 'update-progress').catch(async (e) => {
      e.message += `\n--- the dialog shows ---\n${await testIdText(driver, 'update-dialog')}\n--- stubs ---\n${stubCalls(stubs.log).join('\n')}\n--- log ---\n${stripAnsi(readLog(app.home)).split('\n').filter((l) => /install|download/.test(l)).join('\n')}`;
      throw e;
    });
    await waitFor(async () => Number(await driver.findElement(By.css('.update-progress__bar')).getAttribute('data-progress')) >= 40, {
      message: 'progress moving',
    });
    console.log(`screenshot: ${await screenshot(driver, 'update-dialog-progress.png')}`);

    // Installed through the stub sudo, then the app restarts itself: the old process ends and a new
    // one writes the start line again.
    const first = app.pidOfApp();
    const exit = await app.waitForExit({ timeout: 60000 });
    assert.equal(exit.code, 0);
    await waitFor(() => startLines(app.home) >= 2, { timeout: 60000, message: 'the start line twice' });
    const restarted = pidsOfExe(app.binary).filter((p) => p !== first);
    assert.equal(restarted.length, 1, `one new copy: ${restarted}`);

    const calls = stubCalls(stubs.log);
    const kind = platform.value.package_type;
    if (kind === 'deb') {
      assert.ok(calls.some((c) => /^sudo -S -k dpkg -i \S+\/tidaro_update\.deb$/.test(c)), calls.join('\n'));
      assert.ok(calls.some((c) => /^dpkg -i \S+\/tidaro_update\.deb$/.test(c)), calls.join('\n'));
    }
    const everything = calls.join('\n') + readLog(app.home) + app.logs().stdout;
    assert.ok(!everything.includes(PASSWORD), 'the password is in no log');

    // The restarted copy was started by our app: end it here.
    for (const pid of restarted) {
      process.kill(pid, 'SIGTERM');
      await waitFor(() => !processAlive(pid), { message: 'restarted copy ended' });
    }
    await app.stop();
    await cloud.stop();
  });
});

describe('the system settings pages', () => {
  test('version, troubleshooting, appearance, notifications, privacy and advanced pages', T, async () => {
    const cloud = await startCloud();
    const stubs = stubPath();
    // The manifest offers this version itself: the automatic check finds nothing new.
    await cloud.control('POST', 'version', {
      manifest: { version: '1.4.2', changelog: [], deb_url: '/releases/none.deb', rpm_url: '/releases/none.rpm', appimage_url: '/releases/none.AppImage' },
    });
    const app = await startApp({ env: { ...cloud.appEnv, ...stubs.env } });
    const { driver } = app;
    await login(app, cloud);

    await openSection(driver, '版本升级');
    await findShown(driver, 'version-page');
    await waitFor(async () => (await testIdText(driver, 'version-value')) === 'v1.4.2', { message: 'the version' });
    await (await findShown(driver, 'version-main')).click();
    await waitFor(async () => (await testIdText(driver, 'version-badge')) === '✅ 已是最新', { message: 'latest' });
    console.log(`screenshot: ${await screenshot(driver, 'settings-version.png')}`);
    // The frame's own check, a few seconds after it shows, has asked too: else it could find the
    // newer release below and open its dialog over the page.
    await waitFor(async () => (await cloud.log({ path: '/api/tidaro/version' })).length >= 2, {
      message: 'the automatic check and the asked one',
    });
    // A newer release appears: the page offers it and opens the update dialog.
    await cloud.control('POST', 'version', {
      manifest: { version: '9.9.9', changelog: ['新版本说明'], deb_url: '/releases/x.deb', rpm_url: '/releases/x.rpm', appimage_url: '/releases/x.AppImage' },
    });
    await openSection(driver, '通知');
    await openSection(driver, '版本升级');
    await (await findShown(driver, 'version-main')).click();
    await waitFor(async () => (await testIdText(driver, 'version-main')) === '升级到 v9.9.9', { message: 'upgrade offered' });
    console.log(`screenshot: ${await screenshot(driver, 'settings-version-available.png')}`);
    await (await findShown(driver, 'version-main')).click();
    await findShown(driver, 'update-dialog');
    await (await findShown(driver, 'update-later')).click();

    await openSection(driver, '异常处理');
    await findShown(driver, 'troubleshoot-page');
    await waitFor(async () => (await driver.findElement(byId('repair-run-restart'))).isEnabled(), { message: 'scripts found' });
    assert.equal(await shown(driver, 'repair-missing'), null);
    await (await findShown(driver, 'repair-run-restart')).click();
    await waitFor(() => stubCalls(stubs.log).length > 0, { message: 'a terminal started' });
    assert.equal(stubCalls(stubs.log)[0], `x-terminal-emulator [-e] [bash] [${path.join(buildDir(), 'support', 'fix-gateway-restart.sh')}]`);
    await clearToasts(driver);
    await driver.executeScript(`document.querySelector('.settings-content').scrollTop = 0`);
    console.log(`screenshot: ${await screenshot(driver, 'settings-troubleshoot.png')}`);
    await (await findShown(driver, 'repair-run-severe')).click();
    await findShown(driver, 'confirm-backdrop');
    console.log(`screenshot: ${await screenshot(driver, 'settings-troubleshoot-confirm.png')}`);
    await driver.findElement(By.xpath(`//*[@data-testid="confirm-backdrop"]//button[normalize-space()="取消"]`)).click();
    await waitFor(async () => (await shown(driver, 'confirm-backdrop')) === null, { message: 'confirmation gone' });
    assert.equal(stubCalls(stubs.log).length, 1, 'declined: nothing started');

    await openSection(driver, '外观');
    await findShown(driver, 'appearance-page');
    assert.equal(await testIdText(driver, 'title-badge'), '需要大宗师');
    console.log(`screenshot: ${await screenshot(driver, 'settings-appearance.png')}`);
    await scrollPageToEnd(driver);
    console.log(`screenshot: ${await screenshot(driver, 'settings-appearance-title-bar.png')}`);

    await openSection(driver, '通知');
    await findShown(driver, 'notifications-page');
    const firstSwitch = () => driver.findElement(By.css('[data-testid="notifications-page"] [role="switch"]'));
    assert.equal(await (await firstSwitch()).getAttribute('aria-checked'), 'true');
    await (await firstSwitch()).click();
    assert.equal(await (await firstSwitch()).getAttribute('aria-checked'), 'false');
    console.log(`screenshot: ${await screenshot(driver, 'settings-notifications.png')}`);
    await openSection(driver, '隐私与安全');
    await openSection(driver, '通知');
    assert.equal(await (await firstSwitch()).getAttribute('aria-checked'), 'true', 'back at its default');

    await openSection(driver, '隐私与安全');
    await findShown(driver, 'privacy-page');
    console.log(`screenshot: ${await screenshot(driver, 'settings-privacy.png')}`);
    await scrollPageToEnd(driver);
    console.log(`screenshot: ${await screenshot(driver, 'settings-privacy-end.png')}`);

    await openSection(driver, '高级');
    await findShown(driver, 'advanced-page');
    const api = await findShown(driver, 'advanced-api');
    assert.equal(await api.getAttribute('value'), cloud.url);
    await waitFor(async () => (await testIdText(driver, 'token-note')) !== null, { message: 'the token note' });
    console.log(`screenshot: ${await screenshot(driver, 'settings-advanced.png')}`);
    await scrollPageToEnd(driver);
    console.log(`screenshot: ${await screenshot(driver, 'settings-advanced-end.png')}`);
    await (await findShown(driver, 'advanced-save')).click();
    const saved = await driver.executeScript(`return JSON.parse(localStorage.getItem('tidaro-gateway'))`);
    assert.equal(saved.apiUrl, cloud.url);
    assert.equal(saved.timeout, 30000);
    assert.deepEqual(await app.invoke('read_tidaro_config', { key: 'gateway' }).then((r) => Object.keys(r.value ?? {}).sort()), ['apiUrl', 'gwToken']);

    await app.stop();
    await cloud.stop();
  });
});
