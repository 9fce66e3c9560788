// "增加模型": another provider and key for the gateway, from the cloud's provider list.
import { ModalShell } from '../../frame';
import type { ProviderPreset } from '../catalog';
import { KeyTestButton, KeyTestNotes } from '../form/KeyTest';
import { ProviderFields } from '../form/ProviderFields';
import { useAddProvider } from './useAddProvider';

export interface AddProviderDialogProps {
  providers: ProviderPreset[];
  onClose: () => void;
  onSaved: () => void;
}

export function AddProviderDialog({ providers, onClose, onSaved }: AddProviderDialogProps) {
  const a = useAddProvider(providers, onSaved);
  const { form } = a;
  return (
    <ModalShell
      onClose={onClose}
      title="增加模型"
      size="sm"
      footer={
        <>
          <KeyTestButton test={form.test} disabled={!form.key} onTest={() => void form.runTest()} testId="add-provider-test" />
          <button
            type="button"
            className="tdr-btn tdr-btn--primary"
            data-testid="add-provider-save"
            disabled={a.saving}
            onClick={() => void a.add().then((added) => added && onClose())}
          >
            {a.saving ? '保存中...' : '添加'}
          </button>
        </>
      }
    >
      <div className="mc-dialog">
        <ProviderFields form={form} providers={providers} />
        <KeyTestNotes test={form.test} passedText="连接测试通过" saveMessage={a.saveMessage} />
      </div>
    </ModalShell>
  );
}
