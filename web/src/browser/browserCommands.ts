// The native commands of the browser-control package, typed as the page reads their answers.
import { invoke, openUrl } from '../native';

export const EXTENSIONS_PAGE = 'chrome://extensions';

/** What `install_tidaro_chrome` answers. */
export interface ChromeInstall {
  ok: boolean;
  dir: string;
  /** The unpacked extension the user loads into the browser. */
  extensionDir: string;
  version: string;
  updated: boolean;
}

/** What `register_tidaro_chrome_mcp` answers. */
export interface McpRegistration {
  ok: boolean;
  name: string;
  command: string;
  script: string;
  alreadyRegistered: boolean;
}

/** What `ensure_tidaro_chrome_bridge` answers. */
export interface BridgeCheck {
  ok: boolean;
  started: boolean;
  reason?: 'not-installed' | 'already-running';
  pid?: number;
  dir?: string;
  error?: string;
}

export const installTidaroChrome = (force: boolean) => invoke<ChromeInstall>('install_tidaro_chrome', { force });
export const registerTidaroChromeMcp = () => invoke<McpRegistration>('register_tidaro_chrome_mcp', { probe: false });
export const ensureTidaroChromeBridge = () => invoke<BridgeCheck>('ensure_tidaro_chrome_bridge');
export const openExtensionsPage = () => openUrl(EXTENSIONS_PAGE);

export async function copyText(text: string): Promise<void> {
  if (!navigator.clipboard) throw new Error('clipboard unavailable');
  await navigator.clipboard.writeText(text);
}

/**
 * Copies a text that is known only later. The web view lets a page write the clipboard only
 * within a click, and a native call in between ends that permission; so the write starts at once
 * (call this synchronously in the click) and takes the text when it arrives. A rejected `text`
 * leaves the clipboard untouched.
 */
export async function copyTextOnceKnown(text: Promise<string>): Promise<void> {
  if (!navigator.clipboard) throw new Error('clipboard unavailable');
  if (typeof ClipboardItem === 'undefined' || !navigator.clipboard.write) {
    await navigator.clipboard.writeText(await text);
    return;
  }
  const blob = text.then((t) => new Blob([t], { type: 'text/plain' }));
  await navigator.clipboard.write([new ClipboardItem({ 'text/plain': blob })]);
}
