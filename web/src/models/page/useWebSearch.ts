// The web-search keys: what is stored (masked), the two fields, and saving. The page never sends an
// empty key, so it cannot clear a stored one.
import { useCallback, useState } from 'react';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { configureWebSearch, getWebSearchConfig, type WebSearchConfig } from '../nativeCommands';

const UNCONFIGURED: WebSearchConfig = { configured: false };

export function useWebSearch() {
  const [config, setConfig] = useState<WebSearchConfig>(UNCONFIGURED);
  const [minimaxKey, setMinimaxKey] = useState('');
  const [tavilyKey, setTavilyKey] = useState('');
  const [editingMinimax, setEditingMinimax] = useState(false);
  const [editingTavily, setEditingTavily] = useState(false);
  const [saving, setSaving] = useState(false);

  const load = useCallback(async () => {
    try {
      setConfig((await getWebSearchConfig()) ?? UNCONFIGURED);
    } catch {
      setConfig(UNCONFIGURED);
    }
  }, []);

  const endEditing = useCallback(() => {
    setEditingMinimax(false);
    setEditingTavily(false);
    setMinimaxKey('');
    setTavilyKey('');
  }, []);

  const save = useCallback(async () => {
    setSaving(true);
    try {
      await configureWebSearch(minimaxKey.trim() || null, tavilyKey.trim() || null);
      endEditing();
      await load();
      showToast('搜索配置已保存', 'success');
    } catch (e) {
      showToast('保存失败：' + errorText(e));
    } finally {
      setSaving(false);
    }
  }, [minimaxKey, tavilyKey, endEditing, load]);

  const minimaxShown = !!config.minimaxKeyConfigured && !editingMinimax;
  const tavilyShown = !!config.tavilyKeyConfigured && !editingTavily;
  const editing = editingMinimax || editingTavily;

  return {
    config,
    load,
    minimaxKey,
    setMinimaxKey,
    tavilyKey,
    setTavilyKey,
    minimaxShown,
    tavilyShown,
    editMinimax: () => setEditingMinimax(true),
    editTavily: () => setEditingTavily(true),
    editing,
    showSaveArea: editing || !minimaxShown || !tavilyShown,
    cancel: endEditing,
    saving,
    save,
  };
}

export type WebSearch = ReturnType<typeof useWebSearch>;
