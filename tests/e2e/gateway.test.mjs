// The gateway the app supervises: the stand-in gateway of the runtime directory beside the binary,
// started by the app's connect_gateway on 127.0.0.1:18789 inside the test's namespace. Who starts
// it, in which session, where its output goes, what ends it and what does not, and how the frame
// shows it.
//
// The tray's "退出" entry ends the process without touching the gateway (the next start ends the
// leftover). It cannot be clicked here: the namespace has no tray host (no StatusNotifier watcher
// on a session bus). The shell's unit tests cover that this menu entry does not stop the gateway;
// here the same leftover is produced by ending the app with TERM, as a newer instance does.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  cmdlineOf,
  connectionState,
  exeOf,
  findGateway,
  gatewayControl,
  invokeDetached,
  isAppGateway,
  listenersOf,
  portListening,
  processAlive,
  readGatewayLog,
  readLog,
  runtimeNode,
  runtimeScript,
  screenshot,
  sessionOf,
  shown,
  startApp,
  startForeignListener,
  stopAll,
  stopGateways,
  stripAnsi,
  testIdText,
  waitFor,
  waitForConnectionState,
  waitForGateway,
} from './harness/index.mjs';

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 180000 };

const foreign = [];

// A gateway left by an earlier file's apps would make "nothing listening" untrue.
before(stopGateways);
after(stopAll);
after(async () => {
  for (const f of foreign) await f.stop();
});
after(stopGateways);

function assertStandinCommand(pid) {
  const args = cmdlineOf(pid);
  assert.equal(exeOf(pid), runtimeNode(), 'the gateway runs the runtime directory node');
  assert.equal(args[1], runtimeScript(), 'the runtime directory script');
  assert.deepEqual(args.slice(-3), ['gateway', 'run', '--allow-unconfigured']);
}

// Sends TERM to an app this test started (its pid is the wrapper's child, checked by exe).
async function terminateApp(app) {
  const pid = app.pidOfApp();
  assert.ok(processAlive(pid) && exeOf(pid) === app.binary, 'the app is running');
  process.kill(pid, 'SIGTERM');
  return app.waitForExit();
}

test('with nothing listening the app starts the gateway in a session of its own', T, async () => {
  assert.deepEqual(listenersOf(), [], 'nothing listens on 18789 before the app starts');
  const app = await startApp();
  await waitForConnectionState(app, 'Authenticated');
  const gw = findGateway();
  assert.ok(gw, 'the stand-in gateway listens on 18789');
  assertStandinCommand(gw.pid);

  // Its own session (setsid): the leader of a session that is not the app's.
  const appPid = app.pidOfApp();
  assert.notEqual(gw.session, sessionOf(appPid), 'not in the app session');
  assert.equal(gw.session, gw.pid, 'the gateway leads its session');

  // Its output is appended to ~/.tidaro/logs/gateway.log of the app's home.
  await waitFor(() => readGatewayLog(app.home).includes(`[gateway] listening on ws://127.0.0.1:18789 (pid ${gw.pid}`), {
    message: 'ready line in gateway.log',
  });
  assert.match(readGatewayLog(app.home), /\[gateway\] ws #\d+ hello ok/);
  assert.match(stripAnsi(readLog(app.home)), /ensure_gateway_running: spawning bundled gateway/);
  // The app's connection is the one the gateway accepted.
  const connects = await gatewayControl.received({ method: 'connect' });
  assert.ok(connects.length > 0, 'the gateway received a connect request');

  // Ended with TERM (as a newer instance ends it), the app leaves the gateway running.
  const ended = await terminateApp(app);
  assert.equal(ended.signal, 'SIGTERM', `the app ended by TERM (got ${JSON.stringify(ended)})`);
  assert.ok(processAlive(gw.pid), 'the gateway outlives the app');
  assert.equal(findGateway()?.pid, gw.pid, 'and still serves the port');
  assert.equal((await gatewayControl.state()).pid, gw.pid);
  await app.stop();
});

test('a second start ends the leftover gateway of the first and starts its own', T, async () => {
  const first = await startApp();
  await waitForConnectionState(first, 'Authenticated');
  const old = findGateway();
  assert.ok(old && isAppGateway(old.pid), 'the first start has its gateway');

  const second = await startApp({ home: first.home });
  const ended = await first.waitForExit();
  assert.equal(ended.signal, 'SIGTERM', 'the first instance was ended by TERM');
  await waitFor(() => !processAlive(old.pid), { message: 'the leftover gateway ended' });

  await waitForConnectionState(second, 'Authenticated');
  const fresh = await waitForGateway({ not: old.pid });
  assertStandinCommand(fresh.pid);
  assert.notEqual(fresh.session, sessionOf(second.pidOfApp()), 'the new gateway has a session of its own');
  const log = stripAnsi(readLog(second.home));
  assert.match(log, new RegExp(`kill_legacy_gateway: killed gateway pid ${old.pid}\\b`));
  await second.stop();
  await first.stop();
});

test('quit_app stops the gateway and ends the app with status 0', T, async () => {
  const app = await startApp();
  await waitForConnectionState(app, 'Authenticated');
  const gw = findGateway();
  assert.ok(gw, 'the app has its gateway');

  assert.equal(await invokeDetached(app.driver, 'quit_app'), true);
  const status = await app.waitForExit();
  assert.deepEqual(status, { code: 0, signal: null });
  await waitFor(() => !processAlive(gw.pid), { message: 'the gateway ended with the app' });
  await waitFor(() => !portListening(), { message: 'port 18789 released' });
  const log = stripAnsi(readLog(app.home));
  assert.match(log, /quit_app: 真正退出/);
  assert.match(log, new RegExp(`stop_gateway_process: kill ${gw.pid}\\b`));
  // The stand-in closed its clients and stopped on that TERM.
  await waitFor(() => /\[gateway\] stopped/.test(readGatewayLog(app.home)), { message: 'gateway stop line' });
  await app.stop();
});

test('a program on 18789 that is no gateway is left running; once it is gone the stand-in starts', T, async () => {
  await stopGateways();
  const other = await startForeignListener();
  foreign.push(other);
  assert.equal(findGateway(), null, 'the port is held by something that is not the gateway');

  const app = await startApp();
  try {
    // The program is named on one line: its command line (node -e with a script of several lines)
    // has its line breaks escaped.
    const held = new RegExp(
      `ensure_gateway_running: 18789 is held by pid ${other.pid} \\(.*-e .*\\\\n.*\\), which is not a gateway; the gateway was not started`,
    );
    await waitFor(() => held.test(stripAnsi(readLog(app.home))), { timeout: 60000, message: 'the start given up, naming the program' });
    const log = stripAnsi(readLog(app.home));
    assert.match(log, new RegExp(`stop_gateway_process: 18789 is held by pid ${other.pid} \\(.*\\), which is not a gateway; left running`));
    assert.doesNotMatch(log, new RegExp(`stop_gateway_process: kill ${other.pid}\\b`));
    assert.ok(other.running(), 'the program was not ended');

    await other.stop();
    await waitForConnectionState(app, 'Authenticated');
    const gw = await waitForGateway();
    assertStandinCommand(gw.pid);
  } finally {
    // A failure above must not leave the port held for the tests after this one.
    await other.stop();
    await app.stop();
  }
});

test('the status indicator shows the gateway as connected', T, async () => {
  const app = await startApp();
  await waitForConnectionState(app, 'Authenticated');
  // A fresh home has no AI provider: the configuration wizard comes first; skip it to the frame.
  const skip = await waitFor(async () => (await shown(app.driver, 'wizard-skip')) ?? (await shown(app.driver, 'login-form')), {
    message: 'the wizard or the login form',
  });
  if ((await skip.getAttribute('data-testid')) === 'wizard-skip') await skip.click();
  // The frame's indicator: "Gateway" when the bridge is authenticated ("连接中..." and "GW离线" otherwise).
  await waitFor(async () => /Gateway/.test((await testIdText(app.driver, 'status-indicator')) ?? ''), {
    message: 'status indicator shows Gateway',
  });
  const text = await testIdText(app.driver, "status-indicator");
  assert.doesNotMatch(text, /GW离线|连接中/);
  assert.equal(await connectionState(app), 'Authenticated');
  console.log(`screenshot: ${await screenshot(app.driver, 'gateway-status.png')}`);
  await app.stop();
});
