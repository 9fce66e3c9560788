// "增加模型": another provider and key for the gateway, from the cloud's provider list.
import { CheckCircle2, Loader2, XCircle } from 'lucide-react';
import { ModalShell } from '../../frame';
import type { ProviderPreset } from '../catalog';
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
  const testing = form.test.status === 'testing';
  return (
    <ModalShell
      onClose={onClose}
      title="增加模型"
      size="sm"
      footer={
        <>
          <button
            type="button"
            className="tdr-btn tdr-btn--secondary"
            data-testid="add-provider-test"
            disabled={!form.key || testing}
            onClick={() => void form.runTest()}
          >
            {testing ? <Loader2 size={15} className="mc-spin" /> : null}
            {testing ? '测试中...' : '测试连接'}
          </button>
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
        {form.test.status === 'success' ? (
          <p className="mc-note mc-note--success">
            <CheckCircle2 size={15} /> 连接测试通过
          </p>
        ) : null}
        {form.test.status === 'failed' ? (
          <p className="mc-note mc-note--error">
            <XCircle size={15} /> {form.test.message}
          </p>
        ) : null}
        {a.saveMessage ? (
          <p className="mc-note mc-note--error">
            <XCircle size={15} /> {a.saveMessage}
          </p>
        ) : null}
      </div>
    </ModalShell>
  );
}
