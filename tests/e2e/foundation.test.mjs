// The foundation, end to end: the window, the command bridge, the grants, the origin lock,
// close-to-tray, quit and the single instance.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';

import {
  invoke,
  invokeDetached,
  invokeMessage,
  invokeOperation,
  postRaw,
  processAlive,
  readLog,
  screenshot,
  servePage,
  startApp,
  startTrayHost,
  stopAll,
  stripAnsi,
  waitFor,
  waitForPage,
  x11,
} from './harness/index.mjs';

after(stopAll);

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 120000 };

// The app's largest X window (GTK also keeps a tiny unmapped leader window per process).
async function mainWindowOf(app) {
  return waitFor(
    () => {
      const wins = x11.windowsOfPid(app.pidOfApp()).map((id) => ({ id, ...x11.attributes(id) }));
      wins.sort((a, b) => b.width * b.height - a.width * a.height);
      return wins[0]?.mapState === 'IsViewable' ? wins[0].id : null;
    },
    { message: 'X window of the app' },
  );
}

describe('a running app', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(() => app?.stop());

  test('opens its window at 1120 × 600 without system decorations', T, async () => {
    const rect = await app.driver.manage().window().getRect();
    assert.equal(rect.width, 1120);
    assert.equal(rect.height, 600);

    const id = await mainWindowOf(app);
    const attrs = x11.attributes(id);
    assert.equal(attrs.width, 1120);
    assert.equal(attrs.height, 600);
    assert.equal(attrs.mapState, 'IsViewable');
    assert.equal(x11.motifDecorations(id), false, 'the window asks the window manager for no decorations');

    // Give the front end a moment to render something worth looking at; not asserted.
    await waitFor(() => app.driver.executeScript("return !!document.querySelector('#root *')"), {
      timeout: 10000,
      message: 'front end rendered',
    }).catch(() => {});
    const file = await screenshot(app.driver, 'foundation-main.png');
    console.log(`screenshot: ${file}`);
  });

  test('serves the page from the app scheme', T, async () => {
    const url = new URL(await app.driver.getCurrentUrl());
    assert.equal(url.protocol, 'tidaro:');
    assert.equal(url.host, 'localhost');
    assert.equal(await app.driver.executeScript('return window.isSecureContext'), true);
  });

  test('the page runs no injected inline script and no eval', T, async () => {
    const outcome = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      window.__injectedRan = false;
      const s = document.createElement('script');
      s.textContent = 'window.__injectedRan = true;';
      document.body.appendChild(s);
      const div = document.createElement('div');
      div.innerHTML = '<img src="x:" onerror="window.__injectedRan = true">';
      document.body.appendChild(div);
      let evalRan = false;
      try { evalRan = window.eval('1 + 1') === 2; } catch { evalRan = false; }
      setTimeout(() => done({ injected: window.__injectedRan, evalRan, violations }), 300);
    `);
    assert.equal(outcome.injected, false, 'an inline script ran');
    assert.equal(outcome.evalRan, false, 'eval ran');
    assert.ok(outcome.violations.some((d) => d.startsWith('script-src')), JSON.stringify(outcome.violations));
    // The app itself runs under the policy: its page rendered.
    assert.equal(await app.driver.executeScript('return document.getElementById("root").childElementCount > 0'), true);
  });

  test('get_app_version answers the release version', T, async () => {
    assert.deepEqual(await invoke(app.driver, 'get_app_version'), { ok: true, value: '1.4.2' });
  });

  test('get_app_version ignores keys it does not declare', T, async () => {
    assert.deepEqual(await invoke(app.driver, 'get_app_version', { extra: [1, 2] }), { ok: true, value: '1.4.2' });
  });

  test('an unknown command is rejected with its name', T, async () => {
    assert.deepEqual(await invoke(app.driver, 'get_os_name'), {
      ok: false,
      error: 'Command get_os_name not found',
    });
  });

  test('command names match exactly', T, async () => {
    assert.deepEqual(await invoke(app.driver, 'Get_App_Version'), {
      ok: false,
      error: 'Command Get_App_Version not found',
    });
  });

  test('a missing required key is rejected before the body runs', T, async () => {
    assert.deepEqual(await invoke(app.driver, 'read_tidaro_config', {}), {
      ok: false,
      error: 'command read_tidaro_config missing required key key',
    });
  });

  test('a required string argument given as null is rejected as the wrong type', T, async () => {
    const r = await invoke(app.driver, 'read_tidaro_config', { key: null });
    assert.equal(r.ok, false);
    assert.match(r.error, /^invalid args `key` for command `read_tidaro_config`: \S.*/);
  });

  test('a value of the wrong type is rejected with the key, the command and a reason', T, async () => {
    const r = await invoke(app.driver, 'read_tidaro_config', { key: 5 });
    assert.equal(r.ok, false);
    assert.match(r.error, /^invalid args `key` for command `read_tidaro_config`: \S.*/);
  });

  test('argument keys are case-sensitive', T, async () => {
    assert.deepEqual(await invoke(app.driver, 'read_tidaro_config', { Key: 'gateway' }), {
      ok: false,
      error: 'command read_tidaro_config missing required key key',
    });
  });

  for (const op of ['window.maximize', 'window.hide', 'window.set_size']) {
    test(`the framework operation ${op} is not granted`, T, async () => {
      assert.deepEqual(await invokeOperation(app.driver, op), { ok: false, error: `${op} not allowed` });
    });
  }

  test('a granted framework operation runs: the window reports no decorations', T, async () => {
    const r = await invokeOperation(app.driver, 'window.is_decorated');
    assert.deepEqual(r, { ok: true, value: false });
  });

  test('an application command is refused when sent as a framework operation', T, async () => {
    assert.deepEqual(await invokeOperation(app.driver, 'get_app_version'), {
      ok: false,
      error: 'get_app_version not allowed',
    });
  });
});

describe('another origin', () => {
  let app;
  let server;
  before(async () => {
    app = await startApp();
    server = await servePage(
      '<!doctype html><title>outside</title><p id="outside">outside</p>' +
        '<script>window.outsideLoaded = true</script>',
    );
  });
  after(async () => {
    await app?.stop();
    await server?.close();
  });

  test('WebDriver navigation to an http page is refused and the app page stays', T, async () => {
    const start = await app.driver.getCurrentUrl();
    await app.driver.manage().setTimeouts({ pageLoad: 5000 });
    // The navigation is dropped, so WebDriver reports a failure or a page-load time-out.
    await app.driver.get(server.url).catch(() => {});
    await waitForPage(app.driver);
    assert.equal(await app.driver.getCurrentUrl(), start);
    assert.deepEqual(server.requests.map((r) => r.url), []);
    assert.deepEqual(await invoke(app.driver, 'get_app_version'), { ok: true, value: '1.4.2' });
  });

  test('a script navigation to an http page is refused and the app page stays', T, async () => {
    const start = await app.driver.getCurrentUrl();
    await app.driver.executeScript('window.__e2eMarker = 1; location.href = arguments[0];', server.url);
    // A round trip through the native side orders the check after the dropped navigation.
    assert.deepEqual(await invoke(app.driver, 'get_app_version'), { ok: true, value: '1.4.2' });
    assert.equal(await app.driver.getCurrentUrl(), start);
    assert.equal(await app.driver.executeScript('return window.__e2eMarker'), 1, 'same document, not reloaded');
    assert.deepEqual(server.requests.map((r) => r.url), []);
  });

  test('an http page in a frame is not loaded', T, async () => {
    await app.driver.executeScript(
      `const f = document.createElement('iframe');
       f.id = 'outside-frame';
       f.src = arguments[0];
       document.body.appendChild(f);`,
      server.url,
    );
    // A round trip through the native side orders the checks after the frame's navigation.
    assert.deepEqual(await invoke(app.driver, 'get_app_version'), { ok: true, value: '1.4.2' });
    assert.deepEqual(server.requests.map((r) => r.url), []);
    await app.driver.switchTo().frame(await app.driver.findElement({ id: 'outside-frame' }));
    try {
      assert.equal(await app.driver.executeScript('return window.outsideLoaded === true'), false);
      assert.notEqual(await app.driver.executeScript('return location.origin'), new URL(server.url).origin);
    } finally {
      await app.driver.switchTo().defaultContent();
      await app.driver.executeScript("document.getElementById('outside-frame')?.remove()");
    }
  });

  // Calls are accepted from the app's top frame only: a sub-frame posting to the channel directly
  // lacks the top frame's call key.
  test('a call from a sub-frame is refused', T, async () => {
    await app.driver.executeScript(
      `const f = document.createElement('iframe');
       f.id = 'inner-frame';
       f.srcdoc = '<p>inner</p>';
       document.body.appendChild(f);`,
    );
    await app.driver.switchTo().frame(await app.driver.findElement({ id: 'inner-frame' }));
    try {
      const raw = await postRaw(app.driver, invokeMessage('get_app_version'));
      assert.equal(raw.ok, false, `a sub-frame's call answered ${JSON.stringify(raw)}`);
    } finally {
      await app.driver.switchTo().defaultContent();
      await app.driver.executeScript("document.getElementById('inner-frame')?.remove()");
    }
  });
});

describe('closing and quitting', () => {
  afterEach(stopAll);

  test('with a tray, close_window hides the window and the process keeps running', T, async (t) => {
    const trayHost = await startTrayHost();
    t.after(() => trayHost.stop());
    const app = await startApp();
    const id = await mainWindowOf(app);
    assert.equal(x11.attributes(id).mapState, 'IsViewable');

    assert.deepEqual(await invoke(app.driver, 'close_window'), { ok: true, value: null });
    await waitFor(() => x11.attributes(id).mapState === 'IsUnMapped', { message: 'window unmapped' });
    assert.ok(processAlive(app.pidOfApp()), 'the app keeps running');
    assert.equal(app.exitStatus(), null);

    // The page lives on behind the hidden window.
    assert.deepEqual(await invoke(app.driver, 'get_app_version'), { ok: true, value: '1.4.2' });

    // Closing again while hidden answers null and leaves it hidden.
    assert.deepEqual(await invoke(app.driver, 'close_window'), { ok: true, value: null });
    assert.equal(x11.attributes(id).mapState, 'IsUnMapped');

    await waitFor(() => stripAnsi(readLog(app.home)).includes('（label=main）'), { message: 'close logged' });
    const log = stripAnsi(readLog(app.home));
    assert.match(log, /close_window command called/);
    assert.match(log, /on_window_event: CloseRequested 拦截，隐藏到托盘（label=main）/);
    await trayHost.stop();
  });

  // Nothing could bring a hidden window back: closing minimises it (a desktop without a window
  // manager, as here, leaves it as it is) and the log says why.
  test('without a tray, closing does not hide the window and the log says why', T, async () => {
    const app = await startApp();
    const id = await mainWindowOf(app);
    assert.deepEqual(await invoke(app.driver, 'close_window'), { ok: true, value: null });
    await waitFor(() => stripAnsi(readLog(app.home)).includes('（label=main）'), { message: 'close logged' });
    const log = stripAnsi(readLog(app.home));
    assert.match(log, /on_window_event: CloseRequested 拦截，桌面没有显示托盘图标的服务，隐藏后将无法找回，改为最小化（label=main）/);
    assert.doesNotMatch(log, /隐藏到托盘/);
    assert.equal(x11.attributes(id).mapState, 'IsViewable', 'the window was not hidden');
    assert.ok(processAlive(app.pidOfApp()));
  });

  test('tray icon folders left by ended processes are removed at start', T, async () => {
    const home = mkdtempSync(path.join(os.tmpdir(), 'tray-home-'));
    const cache = path.join(home, '.cache');
    const leftovers = ['host-tray-Ab12Cd', 'host-tray-Ef34Gh'];
    for (const name of leftovers) {
      mkdirSync(path.join(cache, name), { recursive: true });
      writeFileSync(path.join(cache, name, 'main-tray.png'), 'png');
    }
    writeFileSync(path.join(cache, 'host-tray-Ef34Gh.lock'), ''); // its process has ended: nobody holds it
    // Without a runtime directory the icon folders live in ~/.cache.
    const app = await startApp({ home, env: { XDG_RUNTIME_DIR: '' } });
    // The app's own folder appears once its tray is built, after the clean-up.
    const trayFolders = () => readdirSync(cache).filter((n) => n.startsWith('host-tray-'));
    const ownLock = (n) => n.endsWith('.lock') && !leftovers.some((l) => n.startsWith(l));
    await waitFor(() => trayFolders().some(ownLock), { message: 'the app built its tray' });
    const now = trayFolders();
    for (const name of leftovers) {
      assert.ok(!now.includes(name), `${name} removed`);
      assert.ok(!now.includes(`${name}.lock`), `${name}.lock removed`);
    }
    // The running app's own folder and its held lock stay.
    const own = now.filter((n) => !n.endsWith('.lock'));
    assert.equal(own.length, 1, `one folder of the running app: ${now}`);
    assert.ok(now.includes(`${own[0]}.lock`));
  });

  test('quit_app ends the process with status 0', T, async () => {
    const app = await startApp();
    const pid = app.pidOfApp();
    assert.ok(processAlive(pid));

    assert.equal(await invokeDetached(app.driver, 'quit_app'), true);
    assert.deepEqual(await app.waitForExit(), { code: 0, signal: null });
    assert.equal(processAlive(pid), false);
    assert.match(stripAnsi(readLog(app.home)), /quit_app: 真正退出/);
  });

  test('a second instance ends the first and keeps running itself', T, async () => {
    const first = await startApp();
    const firstPid = first.pidOfApp();

    const second = await startApp({ home: first.home });
    const secondPid = second.pidOfApp();
    assert.notEqual(secondPid, firstPid);

    const ended = await first.waitForExit();
    assert.equal(ended.signal, 'SIGTERM', `first instance ended by TERM (got ${JSON.stringify(ended)})`);
    assert.ok(processAlive(secondPid), 'the second instance is still running');
    assert.deepEqual(await invoke(second.driver, 'get_app_version'), { ok: true, value: '1.4.2' });

    await waitFor(() => stripAnsi(readLog(second.home)).includes(`killed old tidaro pid ${firstPid}`), {
      message: 'kill logged',
    });
    const log = stripAnsi(readLog(second.home));
    assert.doesNotMatch(log, new RegExp(`killed old tidaro pid ${secondPid}\\b`));
  });
});
