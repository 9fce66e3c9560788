// The web-search keys. The stored state (masked) belongs to the page; the two fields, the editing
// flags and saving belong to the section (`useSearchForm`), so typing renders the section alone.
// The page never sends an empty key, so it cannot clear a stored one.
import { useCallback, useRef, useState } from 'react';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { configureWebSearch, type WebSearchConfig } from '../nativeCommands';
import { readSearchConfig, UNCONFIGURED_SEARCH } from './pageData';

export function useWebSearchConfig() {
  const [config, setConfig] = useState<WebSearchConfig>(UNCONFIGURED_SEARCH);
  const reload = useCallback(async () => setConfig(await readSearchConfig()), []);
  return { config, show: setConfig, reload };
}

export type WebSearchState = ReturnType<typeof useWebSearchConfig>;

export function useSearchForm({ config, reload }: WebSearchState) {
  // The typed keys matter only when saving: kept out of React state, typing renders nothing.
  const minimaxKey = useRef('');
  const tavilyKey = useRef('');
  const setMinimaxKey = useCallback((text: string) => {
    minimaxKey.current = text;
  }, []);
  const setTavilyKey = useCallback((text: string) => {
    tavilyKey.current = text;
  }, []);
  const [editingMinimax, setEditingMinimax] = useState(false);
  const [editingTavily, setEditingTavily] = useState(false);
  const [saving, setSaving] = useState(false);
  const [resetKey, setResetKey] = useState(0);

  const endEditing = useCallback(() => {
    setEditingMinimax(false);
    setEditingTavily(false);
    minimaxKey.current = '';
    tavilyKey.current = '';
    setResetKey((k) => k + 1);
  }, []);

  const save = useCallback(async () => {
    setSaving(true);
    try {
      await configureWebSearch(minimaxKey.current.trim() || null, tavilyKey.current.trim() || null);
      endEditing();
      await reload();
      showToast('搜索配置已保存', 'success');
    } catch (e) {
      showToast('保存失败：' + errorText(e));
    } finally {
      setSaving(false);
    }
  }, [endEditing, reload]);

  const minimaxShown = !!config.minimaxKeyConfigured && !editingMinimax;
  const tavilyShown = !!config.tavilyKeyConfigured && !editingTavily;
  const editing = editingMinimax || editingTavily;

  return {
    config,
    setMinimaxKey,
    setTavilyKey,
    resetKey,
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
