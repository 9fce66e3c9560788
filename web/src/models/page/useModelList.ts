// The configured AI models (one row per model, the default first), the cloud's providers for
// names and dialogs, and the row actions.
import { useCallback, useState } from 'react';
import { askConfirm, showToast } from '../../frame';
import { errorText } from '../../shared';
import type { ProviderPreset } from '../catalog';
import { deleteAiModel, setDefaultModel, type ModelRow } from '../nativeCommands';
import { readModelRows } from './pageData';

export const MAX_MODELS = 5;

export function useModelList() {
  const [rows, setRows] = useState<ModelRow[]>([]);
  const [providers, setProviders] = useState<ProviderPreset[]>([]);
  const [loading, setLoading] = useState(true);

  const reloadRows = useCallback(async () => setRows(await readModelRows()), []);

  /** Shows what the page's first load read; the cloud's list replaces the providers only when it has some. */
  const show = useCallback((cloud: ProviderPreset[], list: ModelRow[]) => {
    if (cloud.length > 0) setProviders(cloud);
    setRows(list);
    setLoading(false);
  }, []);

  const providerName = useCallback((id: string) => providers.find((p) => p.id === id)?.name || id, [providers]);

  const makeDefault = useCallback(
    async (row: ModelRow) => {
      if (row.isDefault) return;
      const yes = await askConfirm({
        title: '设为默认模型',
        message: `确定将 ${row.name} 设为默认模型吗？`,
        confirmText: '设为默认',
      });
      if (!yes) return;
      try {
        await setDefaultModel(row.provider, row.model);
        await reloadRows();
        showToast('已设为默认模型', 'success');
      } catch (e) {
        showToast('设置失败：' + errorText(e));
      }
    },
    [reloadRows],
  );

  const remove = useCallback(
    async (row: ModelRow) => {
      const yes = await askConfirm({ title: '删除模型', message: `确定删除 ${row.name} 吗？`, confirmText: '删除', danger: true });
      if (!yes) return;
      try {
        await deleteAiModel(row.provider, row.model);
        await reloadRows();
        showToast('已删除', 'success');
      } catch (e) {
        showToast('删除失败：' + errorText(e));
      }
    },
    [reloadRows],
  );

  return { rows, providers, loading, show, reloadRows, providerName, makeDefault, remove };
}

export type ModelList = ReturnType<typeof useModelList>;
