// The model switch of one agent: the configured models, the agent's current model, the choice.
import { useCallback, useEffect, useState } from 'react';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { listAiProviders, type ModelRow } from '../../models';
import { localAgents } from '../localAgents';
import { splitModelRef } from './modelRef';

export function useSwitchModel(agentId: string, onSaved: () => void, onClose: () => void) {
  const [options, setOptions] = useState<ModelRow[] | null>(null);
  const [current, setCurrent] = useState<string | null>(null);
  const [choice, setChoice] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let live = true;
    listAiProviders()
      .then((list) => live && setOptions(Array.isArray(list) ? list : []))
      .catch(() => live && setOptions([]));
    localAgents
      .getModel(agentId)
      .then((m) => live && setCurrent(typeof m?.model === 'string' && m.model ? m.model : null))
      .catch(() => live && setCurrent(null));
    return () => {
      live = false;
    };
  }, [agentId]);

  const confirm = useCallback(async () => {
    if (!choice) return showToast('请选择要切换的模型');
    const { provider, modelId } = splitModelRef(choice);
    if (!provider || !modelId) return showToast('模型数据异常');
    setBusy(true);
    try {
      await localAgents.setModel(agentId, provider, modelId);
      showToast('模型已切换', 'success');
      onSaved();
      onClose();
    } catch (e) {
      showToast(`切换失败：${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  }, [choice, agentId, onSaved, onClose]);

  return { options, current, choice, setChoice, busy, confirm };
}
