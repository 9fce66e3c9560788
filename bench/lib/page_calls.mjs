// The page-side call both programs are timed with, as script source for WebDriver. It defines
// `call` from `which`: the app goes through its page library; the bare window is posted the same
// text the page library posts for invoke('get_app_version'), the call as one JSON text with a call
// key of the same length, built per call.
export const DEFINE_CALL = `
  const BARE_KEY = '0'.repeat(32);
  const call = which === 'app'
    ? () => window.__TIDARO__.invoke('get_app_version')
    : () => window.webkit.messageHandlers.bare.postMessage(JSON.stringify({ kind: 'invoke', cmd: 'get_app_version', key: BARE_KEY, args: {} }));`;
