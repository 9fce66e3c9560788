// "换 Key": an inline field for a video model's new key; Enter saves, Escape closes. The editor
// stays open with its text when the key is refused.
import { useState, type KeyboardEvent } from 'react';
import { KeyRound, X } from 'lucide-react';
import { PlainField } from '../form/PlainField';
import { useStableHandler } from '../form/useStableHandler';

export interface VideoKeyEditorProps {
  name: string;
  /** Tests and stores the key; answers whether it was stored. */
  onSave: (key: string) => Promise<boolean>;
  disabled?: boolean;
}

export function VideoKeyEditor({ name, onSave, disabled }: VideoKeyEditorProps) {
  const [open, setOpen] = useState(false);
  const [key, setKey] = useState('');
  const close = () => {
    setOpen(false);
    setKey('');
  };
  const save = async () => {
    if (!key.trim()) return;
    if (await onSave(key)) close();
  };

  const onKeyDown = useStableHandler((e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') void save();
    if (e.key === 'Escape') {
      e.stopPropagation();
      close();
    }
  });

  if (!open) {
    return (
      <button type="button" className="tdr-btn tdr-btn--ghost mc-btn-sm" disabled={disabled} onClick={() => setOpen(true)}>
        <KeyRound size={14} /> 换 Key
      </button>
    );
  }
  return (
    <div className="mc-inline-key">
      <PlainField
        className="mc-input mc-inline-key__field"
        type="password"
        autoFocus
        autoComplete="off"
        aria-label={`${name} 的 Key`}
        placeholder={`${name} 的 Key`}
        onText={setKey}
        onKeyDown={onKeyDown}
      />
      <button type="button" className="tdr-btn tdr-btn--primary mc-btn-sm" disabled={disabled || !key.trim()} onClick={() => void save()}>
        保存
      </button>
      <button type="button" className="tdr-icon-btn" aria-label="关闭" title="关闭" onClick={close}>
        <X size={16} />
      </button>
    </div>
  );
}
