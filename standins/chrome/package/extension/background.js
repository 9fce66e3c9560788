// Development stand-in of the browser-control extension: it does nothing but say that it is loaded.
chrome.runtime.onInstalled.addListener(() => {
  console.info('tidaro-chrome stand-in extension loaded');
});
