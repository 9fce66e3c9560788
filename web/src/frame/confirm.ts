// The confirmation question. `askConfirm` hands a request to the mounted `ConfirmDialog` and resolves
// with the user's answer. One question at a time: a newer question replaces the shown one, which then
// answers false. Without a mounted dialog the answer is false at once.

export interface ConfirmOptions {
  title?: string;
  message: string;
  confirmText?: string;
  cancelText?: string;
  danger?: boolean;
}

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmText: string;
  cancelText: string;
  danger: boolean;
}

type Host = (request: ConfirmRequest | null) => void;

let host: Host | null = null;
let pending: { request: ConfirmRequest; resolve: (answer: boolean) => void } | null = null;

function toRequest(arg: string | ConfirmOptions): ConfirmRequest {
  const o: ConfirmOptions = typeof arg === 'string' ? { message: arg } : arg;
  return {
    title: o.title || '确认操作',
    message: o.message ?? '',
    confirmText: o.confirmText || '确定',
    cancelText: o.cancelText || '取消',
    danger: o.danger ?? false,
  };
}

export function askConfirm(arg: string | ConfirmOptions): Promise<boolean> {
  if (!host) return Promise.resolve(false);
  const previous = pending;
  return new Promise<boolean>((resolve) => {
    pending = { request: toRequest(arg), resolve };
    previous?.resolve(false);
    host?.(pending.request);
  });
}

/** What deletes data for good is asked twice: its own question, then this one, the same everywhere. */
export const DATA_DELETION_SECOND_QUESTION: ConfirmOptions = {
  title: '再次确认',
  message: '再次确认：所有数据将被永久删除！',
  confirmText: '确认删除',
  danger: true,
};

/** Answers the shown question and closes the dialog. */
export function answerConfirm(answer: boolean): void {
  const current = pending;
  pending = null;
  host?.(null);
  current?.resolve(answer);
}

/** Makes `fn` the one dialog host; answers the function that unregisters it (a shown question answers false). */
export function registerConfirmHost(fn: Host): () => void {
  host = fn;
  if (pending) fn(pending.request);
  return () => {
    if (host !== fn) return;
    host = null;
    const current = pending;
    pending = null;
    current?.resolve(false);
  };
}
