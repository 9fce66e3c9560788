// What the title bar's three window buttons do. Closing hides the window to the tray.
import { appWindow, invoke } from '../native';

export function minimizeWindow(): void {
  console.log('Minimize clicked');
  appWindow.minimize().catch((e: unknown) => console.error('Minimize error:', e));
}

export function toggleMaximizeWindow(): void {
  console.log('Maximize clicked');
  appWindow.toggleMaximize().catch((e: unknown) => console.error('Maximize error:', e));
}

/** Closing hides the window to the tray; the window's own close is the fallback. */
export async function closeWindow(): Promise<void> {
  console.log('Close clicked');
  try {
    await invoke('close_window');
  } catch (e) {
    console.error('Invoke close error:', e);
    try {
      await appWindow.close();
    } catch (e2) {
      console.error('Direct close error:', e2);
    }
  }
}
