// How a test calls the native half from inside the page. This is the one place that knows the
// page-side bridge (src/host/page_script.cpp, web/src/native/commands.ts): adapt it here when the
// bridge changes.
//
// The native side installs `window.__TIDARO__` at document start:
//   invoke(cmd, args)  an application command of the command table
//   op(name, args)     a framework operation checked against the grants ("window.minimize")
// Both return a promise that resolves with the JSON result or rejects with the error string.
// Underneath, both post {kind, cmd|op, args} to the script message channel "tidaro".

export const BRIDGE_GLOBAL = '__TIDARO__';
export const BRIDGE_CHANNEL = 'tidaro';

const CALL_SCRIPT = `
  const [kind, name, args, done] = arguments;
  const text = (e) => (typeof e === 'string' ? e : e && typeof e.message === 'string' ? e.message : String(e));
  let call;
  try {
    const bridge = window[${JSON.stringify(BRIDGE_GLOBAL)}];
    if (!bridge || typeof bridge[kind] !== 'function') {
      done({ ok: false, error: '__harness__: ${BRIDGE_GLOBAL}.' + kind + ' is missing on ' + location.href });
      return;
    }
    call = bridge[kind](name, args);
  } catch (e) {
    done({ ok: false, error: text(e) });
    return;
  }
  Promise.resolve(call).then(
    (value) => done({ ok: true, value: value === undefined ? null : value }),
    (e) => done({ ok: false, error: text(e) }),
  );
`;

// Calls a command and answers {ok: true, value} or {ok: false, error}. Never throws for a
// rejected call; throws only when WebDriver itself fails (session gone, script time-out).
export async function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(CALL_SCRIPT, 'invoke', cmd, args);
}

// Calls a framework operation such as "window.maximize"; same answer shape as invoke.
export async function invokeOperation(driver, op, args = {}) {
  return driver.executeAsyncScript(CALL_SCRIPT, 'op', op, args);
}

// Starts a command without waiting for its answer (for calls that end the process).
export async function invokeDetached(driver, cmd, args = {}) {
  return driver.executeScript(
    `const [cmd, args] = arguments;
     const b = window[${JSON.stringify(BRIDGE_GLOBAL)}];
     if (!b || typeof b.invoke !== 'function') return false;
     Promise.resolve().then(() => b.invoke(cmd, args)).catch(() => {});
     return true;`,
    cmd,
    args,
  );
}

// Posts a message straight to the script message channel, bypassing the page library: what a
// foreign page that found the channel could send. Same answer shape as invoke; `present` false
// when the channel is not reachable from the current document.
export async function postRaw(driver, message) {
  return driver.executeAsyncScript(
    `const [message, done] = arguments;
     const ch = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[${JSON.stringify(BRIDGE_CHANNEL)}];
     if (!ch) { done({ ok: false, present: false, error: 'channel not reachable' }); return; }
     Promise.resolve()
       .then(() => ch.postMessage(message))
       .then((value) => done({ ok: true, present: true, value: value === undefined ? null : value }),
             (e) => done({ ok: false, present: true, error: typeof e === 'string' ? e : String(e && e.message || e) }));`,
    message,
  );
}

// The raw message that invoke(cmd, args) sends.
export function invokeMessage(cmd, args = {}) {
  return { kind: 'invoke', cmd, args };
}

// Whether the bridge global exists in the current document.
export async function bridgePresent(driver) {
  return driver.executeScript(
    `const b = window[${JSON.stringify(BRIDGE_GLOBAL)}]; return !!(b && typeof b.invoke === 'function');`,
  );
}
