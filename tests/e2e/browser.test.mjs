// The browser connection end to end: the real app signed in to the local cloud service, its
// settings page 智连中枢 preparing the stand-in browser-control package of the runtime directory:
// the installation into the data directory, the MCP registration with the stand-in gateway's
// command line (openclaw.json shows the entry) and the bridge, then the start-up check after a
// restart (a running bridge is left alone, a stopped one is started again).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  cmdlineOf,
  findShown,
  login,
  processAlive,
  readLog,
  screenshot,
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

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 180000 };

describe('the browser connection section', () => {
  const base = mkdtempSync(path.join(os.tmpdir(), 'browser-e2e-'));
  const home = path.join(base, 'home');
  const openclawHome = path.join(base, 'openclaw-home');
  const controlFile = path.join(base, 'openclaw-control.json');
  const installed = path.join(home, '.tidaro', 'skills', 'tidaro-chrome');
  const bridgeFile = path.join(home, '.tidaro', 'chrome-bridge', 'bridge.json');
  const configFile = path.join(openclawHome, '.openclaw', 'openclaw.json');
  const env = { OPENCLAW_STANDIN_CONTROL: controlFile };
  let cloud;
  let app;

  const setControl = (control) => {
    writeFileSync(`${controlFile}.tmp`, JSON.stringify(control));
    renameSync(`${controlFile}.tmp`, controlFile);
  };
  // The section closes the page 智连中枢, below the WeCom and official-account cards: a button is
  // scrolled into view before it is clicked.
  const press = async (label) => {
    const el = await button(label);
    await app.driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', el);
    await el.click();
  };
  const pageText = () => app.driver.executeScript('return document.body.innerText');
  const sectionText = () => testIdText(app.driver, 'browser-connection');
  const waitForText = (text, where = sectionText) =>
    waitFor(async () => ((await where()) ?? '').includes(text), { timeout: 60000, message: `"${text}" shown` });
  const button = (label) =>
    waitFor(
      async () => {
        for (const el of await app.driver.findElements(By.xpath(`//button[normalize-space(.)="${label}"]`)))
          if (await el.isDisplayed()) return el;
        return null;
      },
      { message: `button ${label}` },
    );

  // The bridge bridge.json names, once it is alive and its command line is the installed package's.
  const runningBridge = (notPid) =>
    waitFor(
      () => {
        if (!existsSync(bridgeFile)) return null;
        let info;
        try {
          info = JSON.parse(readFileSync(bridgeFile, 'utf8'));
        } catch {
          return null;
        }
        const cmd = cmdlineOf(info.pid) ?? [];
        return info.pid !== notPid && processAlive(info.pid) && cmd.includes(path.join(installed, 'src', 'cli.js'))
          ? info
          : null;
      },
      { timeout: 60000, message: 'a running bridge in bridge.json' },
    );

  // Ends a bridge this file's app started (confirmed by its command line first).
  const endBridge = async (pid) => {
    const cmd = cmdlineOf(pid) ?? [];
    if (!cmd.includes(path.join(installed, 'src', 'cli.js')) || cmd.at(-1) !== 'bridge') return;
    process.kill(pid, 'SIGTERM');
    await waitFor(() => !processAlive(pid), { message: `bridge ${pid} ended` });
  };

  // A screenshot of the whole section from its heading; `quiet`: once earlier notices have gone.
  const sectionShot = async (name, { quiet = true } = {}) => {
    if (quiet)
      await waitFor(async () => (await app.driver.findElements(By.css('.toast'))).length === 0, {
        timeout: 30000,
        message: 'the notices gone',
      });
    await app.driver.executeScript(
      `document.querySelector('[data-testid="browser-connection"]').scrollIntoView({ block: 'start' })`,
    );
    console.log(`screenshot: ${await screenshot(app.driver, name)}`);
  };

  // The log of the latest start only.
  const lastStart = () => stripAnsi(readLog(home)).split('Starting Tidaro...').at(-1);

  const openSection = async () => {
    await (await findShown(app.driver, 'open-settings')).click();
    await findShown(app.driver, 'settings-dialog');
    await (await button('智连中枢')).click();
    await findShown(app.driver, 'browser-connection');
  };

  before(async () => {
    mkdirSync(home, { recursive: true });
    mkdirSync(openclawHome, { recursive: true });
    cloud = await startCloud();
  });

  after(async () => {
    if (existsSync(bridgeFile)) {
      const { pid } = JSON.parse(readFileSync(bridgeFile, 'utf8'));
      await endBridge(pid).catch(() => {});
    }
    rmSync(base, { recursive: true, force: true });
  });

  test('a failed preparation shows its error; preparing again installs, registers and starts the bridge', T, async () => {
    // The installed package's place is taken by a file, and the gateway's command line refuses
    // the MCP entry: the first preparation fails, the registration is only a state.
    mkdirSync(path.dirname(installed), { recursive: true });
    writeFileSync(installed, 'in the way');
    setControl({ cli: { 'mcp set': { exitCode: 2, stderr: 'mcp store locked' } } });
    app = await startApp({ home, openclawHome, env: { ...cloud.appEnv, ...env } });
    await login(app, cloud);
    await openSection();

    await waitForText('准备过程中出了点问题：创建目录失败');
    assert.ok(await button('准备汐朵浏览器控件'));
    await sectionShot('browser-error.png');

    rmSync(installed);
    await press('准备汐朵浏览器控件');
    await waitForText('已安装 v1.0.0');
    await waitForText('未注册：openclaw mcp set 失败（exit status: 2）：mcp store locked');
    await waitForText('已启动');
    assert.ok(!(await sectionText()).includes('准备过程中出了点问题'));
    await waitForText('已重新准备好浏览器控件', pageText);
    await sectionShot('browser-mcp-unregistered.png');

    const bridge = await runningBridge();
    assert.equal(bridge.version, '1.0.0');
    assert.ok(existsSync(path.join(installed, 'extension', 'manifest.json')));
    assert.equal(
      await testIdText(app.driver, 'browser-extension-dir'),
      path.join(installed, 'extension'),
    );
  });

  test('re-preparing registers the MCP server with the gateway and finds the bridge running', T, async () => {
    setControl({});
    const before = await runningBridge();
    await press('重新准备');
    await waitForText('已注册到 OpenClaw（tidaro-chrome）');
    await waitForText(`运行中（进程 ${before.pid}）`);

    const entry = JSON.parse(readFileSync(configFile, 'utf8')).mcp.servers['tidaro-chrome'];
    assert.deepEqual(entry.args, [path.join(installed, 'src', 'cli.js'), 'mcp', '--client', 'openclaw']);
    assert.match(entry.command, /runtime\/node\/bin\/node$/);
    await sectionShot('browser-ready.png');

    // The desktop refuses chrome://extensions: the path is copied instead (the copy button shows
    // its check mark, and no copy failure is reported).
    const copied = () => app.driver.executeScript(`return !!document.querySelector('.browser-connection__copied')`);
    await press('安装汐朵浏览器控件');
    await waitForText('已复制扩展路径 —— 请手动打开 chrome://extensions 粘贴', pageText);
    assert.equal(await copied(), true);
    assert.ok(!(await pageText()).includes('复制失败'));
    await sectionShot('browser-open-refused.png', { quiet: false });
  });

  test('after a restart the start-up check leaves a running bridge alone and starts a stopped one', T, async () => {
    const first = await runningBridge();
    await app.stop();

    // Running: the start-up check finds it current.
    app = await startApp({ home, openclawHome, env: { ...cloud.appEnv, ...env } });
    await waitFor(() => lastStart().includes(`ensure_tidaro_chrome_bridge: 桥已在运行（pid ${first.pid}，版本 1.0.0）`), {
      timeout: 60000,
      message: 'the start-up check found the bridge',
    });
    assert.ok(!lastStart().includes('已通过 doctor 拉起桥'));
    assert.equal((await runningBridge()).pid, first.pid);
    await app.stop();

    // Stopped: the start-up check brings a new bridge up.
    await endBridge(first.pid);
    app = await startApp({ home, openclawHome, env: { ...cloud.appEnv, ...env } });
    const fresh = await runningBridge(first.pid);
    assert.notEqual(fresh.pid, first.pid);
    assert.ok(lastStart().includes(`ensure_tidaro_chrome_bridge: 已通过 doctor 拉起桥（目录 ${installed}）`), lastStart());
    await app.stop();
  });
});
