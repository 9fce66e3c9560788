// "修改 API Key": a new key for the default model's provider, testable before it is saved.
import { CheckCircle2, Loader2, XCircle } from 'lucide-react';
import { ModalShell } from '../../frame';
import type { ProviderPreset } from '../catalog';
import { KeyInput } from '../form/KeyInput';
import type { ModelRow } from '../nativeCommands';
import { useChangeKey } from './useChangeKey';

export interface ChangeKeyDialogProps {
  row: ModelRow;
  providers: ProviderPreset[];
  providerName: string;
  onClose: () => void;
  onSaved: () => void;
}

export function ChangeKeyDialog({ row, providers, providerName, onClose, onSaved }: ChangeKeyDialogProps) {
  const c = useChangeKey(row.provider, providers.find((p) => p.id === row.provider), onSaved);
  const testing = c.test.status === 'testing';
  return (
    <ModalShell
      onClose={onClose}
      title="修改 API Key"
      size="sm"
      footer={
        <>
          <button type="button" className="tdr-btn tdr-btn--secondary" disabled={!c.key || testing} onClick={() => void c.runTest()}>
            {testing ? <Loader2 size={15} className="mc-spin" /> : null}
            {testing ? '测试中...' : '测试连接'}
          </button>
          <button
            type="button"
            className="tdr-btn tdr-btn--primary"
            data-testid="change-key-save"
            disabled={c.saving}
            onClick={() => void c.save().then((stored) => stored && onClose())}
          >
            {c.saving ? '保存中...' : '保存'}
          </button>
        </>
      }
    >
      <div className="mc-dialog">
        <div className="mc-dialog__subject">
          <span className="mc-row__name">{row.name}</span>
          <span className="mc-row__provider">{providerName}</span>
        </div>
        <KeyInput
          testId="change-key-input"
          onChange={c.setApiKey}
          shown={c.showKey}
          onToggleShown={() => c.setShowKey(!c.showKey)}
          placeholder="输入新的 API Key"
        />
        {c.test.status === 'success' ? (
          <p className="mc-note mc-note--success">
            <CheckCircle2 size={15} /> {c.test.message}
          </p>
        ) : null}
        {c.test.status === 'failed' ? (
          <p className="mc-note mc-note--error">
            <XCircle size={15} /> {c.test.message}
          </p>
        ) : null}
        {c.saveMessage ? (
          <p className="mc-note mc-note--error">
            <XCircle size={15} /> {c.saveMessage}
          </p>
        ) : null}
      </div>
    </ModalShell>
  );
}
