// Shows the notices of `showToast`, top centre under the title bar; each goes after 4 s or when closed.
import { useCallback, useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { CheckCircle2, Info, X, XCircle } from 'lucide-react';
import { registerToastReceiver, TOAST_LIFETIME_MS, withToast, type Toast, type ToastType } from './toast';
import './ToastHost.css';

const ICONS: Record<ToastType, typeof Info> = { error: XCircle, success: CheckCircle2, info: Info };

export function ToastHost() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const timers = useRef(new Map<number, ReturnType<typeof setTimeout>>());

  const remove = useCallback((id: number) => {
    const timer = timers.current.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.current.delete(id);
    setToasts((list) => list.filter((t) => t.id !== id));
  }, []);

  useEffect(() => {
    const pending = timers.current;
    const unregister = registerToastReceiver((toast) => {
      setToasts((list) => withToast(list, toast));
      pending.set(
        toast.id,
        setTimeout(() => remove(toast.id), TOAST_LIFETIME_MS),
      );
    });
    return () => {
      unregister();
      pending.forEach((timer) => clearTimeout(timer));
      pending.clear();
    };
  }, [remove]);

  if (toasts.length === 0) return null;
  return createPortal(
    <div className="toast-host" aria-live="polite">
      {toasts.map((t) => {
        const Icon = ICONS[t.type];
        return (
          <div key={t.id} className={`toast toast--${t.type}`} role={t.type === 'error' ? 'alert' : 'status'}>
            <Icon className="toast__icon" size={18} />
            <span className="toast__message">{t.message}</span>
            <button type="button" className="toast__close" aria-label="关闭" onClick={() => remove(t.id)}>
              <X size={14} />
            </button>
          </div>
        );
      })}
    </div>,
    document.body,
  );
}

export default ToastHost;
