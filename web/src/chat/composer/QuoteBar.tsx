// The message being replied to, above the field.
import { Reply, X } from 'lucide-react';
import type { StoredMessage } from '../../store';

export function QuoteBar({ message, onClose }: { message: StoredMessage; onClose: () => void }) {
  return (
    <div className="quote-bar" data-testid="quote-bar">
      <Reply size={14} aria-hidden />
      <span className="quote-bar__name">{message.senderName}</span>
      <span className="quote-bar__text">{message.content}</span>
      <button type="button" className="quote-bar__close" title="取消回复" aria-label="取消回复" onClick={onClose}>
        <X size={14} />
      </button>
    </div>
  );
}
