// The secret dialog's work: the typed value, its visibility, and saving it into the agent's
// "question.resolve" request (or cancelling the question). The value is never stored, logged or
// posted; closing empties it.
import { useState } from 'react';
import { errorText } from '../shared';
import { useAppStore } from '../store';
import type { Notify, SecretBridge } from './SecretInputModal';

export function useSecretPrompt(notify: Notify, bridge: SecretBridge) {
  const prompt = useAppStore((s) => s.secretPrompt);
  const setSecretPrompt = useAppStore((s) => s.setSecretPrompt);
  const [value, setValue] = useState('');
  const [visible, setVisible] = useState(false);
  const [saving, setSaving] = useState(false);

  const close = () => {
    setValue('');
    setVisible(false);
    setSaving(false);
    setSecretPrompt({ ...useAppStore.getState().secretPrompt, open: false });
  };

  const save = async () => {
    if (saving) return;
    if (!value.trim()) {
      notify('请输入密钥内容', 'error');
      return;
    }
    setSaving(true);
    try {
      await bridge.resolveQuestion(
        prompt.questionRecordId,
        { [prompt.questionId]: [value] },
        'secret-input',
        prompt.allowedHosts,
      );
      notify('密钥已安全保存', 'success');
      close();
    } catch (e) {
      console.error('[SecretInputModal] resolve failed:', errorText(e));
      notify('保存失败：' + errorText(e), 'error');
      setSaving(false);
    }
  };

  const cancel = async () => {
    try {
      await bridge.cancelQuestion(prompt.questionRecordId, 'secret-input');
    } catch (e) {
      console.error('[SecretInputModal] cancel failed:', errorText(e));
    }
    close();
  };

  return { prompt, value, setValue, visible, toggleVisible: () => setVisible((v) => !v), saving, save, cancel };
}
