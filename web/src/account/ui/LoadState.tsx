// How a page part stands while its data is not there: "加载中..." while loading, and after a
// failure what could not be loaded with a button that tries again.
import type { ReactNode } from 'react';
import { AlertTriangle, RotateCw } from 'lucide-react';
import type { Loaded } from '../loadState';
import './loadState.css';

export interface LoadStateProps<T> {
  part: Loaded<T>;
  /** What failed, as the user reads it ("登录设备加载失败"). */
  failedText: string;
  onRetry: () => void;
  /** What to show once the value is there. */
  children: (value: T) => ReactNode;
}

export function LoadFailed({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <div className="load-failed" role="alert">
      <AlertTriangle size={16} className="load-failed__icon" />
      <span className="load-failed__text">{text}</span>
      <button type="button" className="tdr-btn tdr-btn--secondary load-failed__retry" onClick={onRetry}>
        <RotateCw size={14} />
        重试
      </button>
    </div>
  );
}

export function LoadState<T>({ part, failedText, onRetry, children }: LoadStateProps<T>) {
  if (part.state === 'loading') return <p className="settings-empty load-state__loading">加载中...</p>;
  if (part.state === 'failed') return <LoadFailed text={failedText} onRetry={onRetry} />;
  return <>{children(part.value)}</>;
}
