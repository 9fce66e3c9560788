// A dialog's save: the busy flag while it runs, and the refusal shown in the dialog when it fails
// (the dialog stays open with its values); `onSaved` when it succeeds.
import { useCallback, useState } from 'react';
import { errorText } from '../../shared';

export function useSaveStep(onSaved: () => void) {
  const [saving, setSaving] = useState(false);
  const [saveMessage, setSaveMessage] = useState('');

  /** Runs `write`; answers whether it succeeded. */
  const run = async (write: () => Promise<unknown>): Promise<boolean> => {
    setSaving(true);
    setSaveMessage('');
    try {
      await write();
      onSaved();
      return true;
    } catch (e) {
      setSaveMessage(errorText(e, '保存失败'));
      return false;
    } finally {
      setSaving(false);
    }
  };

  /** A refusal found before anything is written. */
  const refuse = useCallback((message: string) => {
    setSaveMessage(message);
    return false;
  }, []);

  return { saving, saveMessage, clearMessage: useCallback(() => setSaveMessage(''), []), refuse, run };
}
