// What a new user meets, end to end: the login screen's window buttons, signing in while the cloud
// service is away and after it came back, the avatar picker's grid, and the account and profile
// pages and the status light while the service is stopped and once it is started again.
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  findShown,
  login,
  readLog,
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

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 150000 };

const NO_ANSWER = '无法连接服务器，请检查网络连接';

// Clicks the first displayed button whose text (or label) is `text` inside the element `scope` finds.
async function clickButton(driver, text, scope = 'document') {
  const el = await waitFor(
    () =>
      driver.executeScript(
        `const root = ${scope};
         if (!root) return null;
         return [...root.querySelectorAll('button')].find(
           (b) => b.offsetParent !== null && !b.disabled && (b.innerText.trim() === arguments[0] || b.getAttribute('aria-label') === arguments[0]),
         ) ?? null;`,
        text,
      ),
    { message: `button ${text}` },
  );
  await el.click();
}

const cloudLight = async (driver) => (await testIdText(driver, 'status-cloud'))?.trim();

const bodyText = (driver) => driver.executeScript('return document.body.innerText');

// The rectangles of elements matching a selector, in page coordinates.
const rects = (driver, selector) =>
  driver.executeScript(
    `return [...document.querySelectorAll(arguments[0])].map((el) => {
       const r = el.getBoundingClientRect();
       return { x: r.x, y: r.y, w: r.width, h: r.height };
     });`,
    selector,
  );

describe('a new user with a cloud service that comes and goes', () => {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'tidaro-cloud-data-'));
  let cloud;
  let port;
  let app;
  let driver;

  // The service on the port the app was started with, keeping its data between starts.
  const startService = async () => {
    cloud = await startCloud({ port: port ?? 0, dataDir });
    port = cloud.port;
    return cloud;
  };

  before(async () => {
    await startService();
    const env = cloud.appEnv;
    await cloud.stop(); // the app meets the service away
    app = await startApp({ env });
    driver = app.driver;
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test('the login screen carries the window buttons on its drag strip', T, async () => {
    const skip = await waitFor(async () => (await shown(driver, 'wizard-skip')) ?? (await shown(driver, 'login-form')), {
      message: 'the wizard or the login form',
    });
    if ((await skip.getAttribute('data-testid')) === 'wizard-skip') {
      // The wizard's screen carries them too.
      const strip = await findShown(driver, 'window-strip');
      assert.equal((await strip.findElements(By.css('button'))).length, 3);
      await skip.click();
    }
    await findShown(driver, 'login-form');
    const strip = await findShown(driver, 'auth-drag-strip');
    assert.equal(await strip.getAttribute('data-drag-region'), '');
    const labels = await driver.executeScript(
      `return [...document.querySelectorAll('[data-testid="auth-drag-strip"] button')].map((b) => b.getAttribute('aria-label'));`,
    );
    assert.deepEqual(labels, ['最小化', '最大化', '关闭']);
    // The buttons sit at the window's top right, inside it and on top.
    const [close] = await rects(driver, '[data-testid="auth-drag-strip"] button[aria-label="关闭"]');
    const width = await driver.executeScript('return innerWidth');
    assert.ok(close.x + close.w <= width && close.x + close.w > width - 4, `close button at ${JSON.stringify(close)}`);
    assert.ok(close.y < 4 && close.h >= 28, `close button at ${JSON.stringify(close)}`);
    const onTop = await driver.executeScript(
      `const r = arguments[0]; const el = document.elementFromPoint(r.x + r.w / 2, r.y + r.h / 2);
       return !!el?.closest('button[aria-label="关闭"]');`,
      close,
    );
    assert.equal(onTop, true, 'the close button is not covered');
    console.log(`screenshot: ${await screenshot(driver, 'newuser-login-controls.png')}`);

    // The close button reaches the native half (here, without a tray, the window is minimised).
    await clickButton(driver, '关闭', `document.querySelector('[data-testid="auth-drag-strip"]')`);
    await waitFor(() => stripAnsi(readLog(app.home)).includes('CloseRequested'), { message: 'close requested' });
    assert.match(stripAnsi(readLog(app.home)), /close_window command called/);
  });

  test('signing in while the cloud service is away says so in Chinese', T, async () => {
    await findShown(driver, 'login-form');
    await (await findShown(driver, 'login-account')).sendKeys('demo');
    await (await findShown(driver, 'login-password')).sendKeys('Demo@2026');
    await (await findShown(driver, 'login-submit')).click();
    await waitFor(async () => (await testIdText(driver, 'auth-screen'))?.includes(NO_ANSWER), {
      message: 'the no-answer text on the login screen',
    });
    const text = await testIdText(driver, 'auth-screen');
    assert.doesNotMatch(text, /Load failed|fetch/i);
  });

  test('once the service is back the user signs in', T, async () => {
    await startService();
    await login(app, cloud);
    await waitFor(async () => (await cloudLight(driver)) === '服务器', { message: 'cloud light on' });
  });

  test('the avatar picker shows its tiles as a grid with the chosen one marked', T, async () => {
    await (await findShown(driver, 'open-settings')).click();
    await findShown(driver, 'settings-dialog');
    await clickButton(driver, '更换头像');
    await waitFor(async () => (await rects(driver, '.avatar-picker__cell')).length >= 80, { message: '80 tiles' });
    const tiles = await rects(driver, '.avatar-picker__cell');
    // Square tiles of a real size, four to a row, rows below each other without overlapping.
    for (const t of tiles) assert.ok(t.w >= 60 && Math.abs(t.w - t.h) < 1, `tile ${JSON.stringify(t)}`);
    const rows = [...new Set(tiles.map((t) => Math.round(t.y)))];
    assert.equal(rows.length, 20, 'twenty rows of four');
    for (let i = 1; i < rows.length; i++) assert.ok(rows[i] - rows[i - 1] >= tiles[0].h, 'rows do not overlap');

    await (await driver.findElements(By.css('.avatar-picker__cell')))[5].click();
    const [selected] = await rects(driver, '.avatar-picker__cell.is-selected');
    const [mark] = await rects(driver, '.avatar-picker__cell.is-selected .avatar-picker__check');
    assert.ok(mark && mark.w > 0, 'the selected tile carries its mark');
    assert.ok(
      mark.x >= selected.x && mark.y >= selected.y && mark.x + mark.w <= selected.x + selected.w && mark.y + mark.h <= selected.y + selected.h,
      `the mark ${JSON.stringify(mark)} lies inside the tile ${JSON.stringify(selected)}`,
    );
    console.log(`screenshot: ${await screenshot(driver, 'newuser-avatar-picker.png')}`);
    await clickButton(driver, '取消');
    await waitFor(async () => (await rects(driver, '.avatar-picker__cell')).length === 0, { message: 'picker closed' });
    await (await findShown(driver, 'settings-close')).click();
  });

  test('with the service stopped the light goes off and the pages say what could not be loaded', T, async () => {
    await cloud.stop();
    await waitFor(async () => (await cloudLight(driver)) === '服务器离线', {
      message: 'cloud light off',
    });
    console.log(`screenshot: ${await screenshot(driver, 'newuser-status-cloud-away.png')}`);

    await (await findShown(driver, 'open-settings')).click();
    await findShown(driver, 'settings-dialog');
    // The profile: nothing to save over.
    await waitFor(async () => (await bodyText(driver)).includes('个人资料加载失败'), { message: 'profile load failure' });
    assert.equal(await (await findShown(driver, 'profile-save')).isEnabled(), false, 'no save over a profile not loaded');
    console.log(`screenshot: ${await screenshot(driver, 'newuser-profile-cloud-away.png')}`);

    await clickButton(driver, '账号设备', "document.querySelector('.settings-nav__list')");
    await waitFor(async () => (await bodyText(driver)).includes('安全日志加载失败'), { message: 'account load failures' });
    const text = await bodyText(driver);
    for (const failed of ['绑定信息加载失败', '登录设备加载失败', '安全日志加载失败']) assert.ok(text.includes(failed), failed);
    for (const falseData of ['未绑定', '暂无登录设备', '暂无安全日志']) assert.ok(!text.includes(falseData), falseData);
    assert.doesNotMatch(text, /Load failed/);
    console.log(`screenshot: ${await screenshot(driver, 'newuser-account-cloud-away.png')}`);

    // The service returns: the light comes back by itself, 重试 loads the page.
    await startService();
    await waitFor(async () => (await cloudLight(driver)) === '服务器', { message: 'cloud light on again' });
    await clickButton(driver, '重试', "document.querySelector('.account-page')");
    await waitFor(async () => !(await bodyText(driver)).includes('加载失败'), { message: 'account loaded' });
    assert.match(await bodyText(driver), /已绑定|未绑定/);
    assert.match(await bodyText(driver), /登录设备管理/);
    await (await findShown(driver, 'settings-close')).click();
  });
});
