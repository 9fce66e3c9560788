// Transient notices. `showToast` hands a notice to the mounted `ToastHost`; without one it does nothing.

export type ToastType = 'error' | 'success' | 'info';

export interface Toast {
  id: number;
  message: string;
  type: ToastType;
}

export const TOAST_LIFETIME_MS = 4000;
export const MAX_TOASTS = 5;

type Receiver = (toast: Toast) => void;

let receiver: Receiver | null = null;
let nextId = 1;

export function showToast(message: string, type: ToastType = 'error'): void {
  if (!receiver) return;
  receiver({ id: nextId++, message, type });
}

/** Makes `fn` the one receiver of notices; answers the function that unregisters it. */
export function registerToastReceiver(fn: Receiver): () => void {
  receiver = fn;
  return () => {
    if (receiver === fn) receiver = null;
  };
}

/** The list after adding `toast`: the newest four kept, the new one appended. */
export function withToast(list: readonly Toast[], toast: Toast): Toast[] {
  return [...list.slice(-(MAX_TOASTS - 1)), toast];
}
