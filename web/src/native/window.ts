// The app window, as the page may drive it.
import { op } from './commands';

export const appWindow = {
  minimize: () => op<null>('window.minimize'),
  toggleMaximize: () => op<null>('window.toggle_maximize'),
  /** Asks the window to close; the app decides what closing means (hiding to the tray). */
  close: () => op<null>('window.close'),
  setTitle: (title: string) => op<null>('window.set_title', { title }),
  /** Moves the window with the pointer while the primary button of the current press is held. */
  startDragging: () => op<null>('window.start_dragging'),
  /** The maximise toggle of drag regions (double click). */
  internalToggleMaximize: () => op<null>('window.internal_toggle_maximize'),
  isMaximized: () => op<boolean>('window.is_maximized'),
};
