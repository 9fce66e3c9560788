// "修改 API Key": a new key for the default model's provider, testable before it is saved.
import { ModalShell } from '../../frame';
import type { ProviderPreset } from '../catalog';
import { KeyInput } from '../form/KeyInput';
import { KeyTestButton, KeyTestNotes } from '../form/KeyTest';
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
  return (
    <ModalShell
      onClose={onClose}
      title="修改 API Key"
      size="sm"
      footer={
        <>
          <KeyTestButton test={c.test} disabled={!c.key} onTest={() => void c.runTest()} />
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
        <KeyTestNotes test={c.test} saveMessage={c.saveMessage} />
      </div>
    </ModalShell>
  );
}
