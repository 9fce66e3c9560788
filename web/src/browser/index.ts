// The browser connection: the browser-control package's section of the settings.
export { BrowserConnectionSection } from './screens';
