// The two buttons under a channel form: cancel, and save with its busy state.
import { Loader2 } from 'lucide-react';

export function FormActions({ saving, saveLabel, onCancel, onSave }: { saving: boolean; saveLabel: string; onCancel: () => void; onSave: () => void }) {
  return (
    <div className="bot-form__actions">
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onCancel}>
        取消
      </button>
      <button type="button" className="tdr-btn tdr-btn--primary" disabled={saving} onClick={onSave}>
        {saving ? <Loader2 size={15} className="bot-spin" /> : null}
        {saving ? '保存中…' : saveLabel}
      </button>
    </div>
  );
}
