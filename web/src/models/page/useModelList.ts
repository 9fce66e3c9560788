// The configured AI models (one row per model, the default first), the cloud's providers for
// names and dialogs, and the row actions.
import { useCallback, useState } from 'react';
import { askConfirm, showToast } from '../../frame';
import { errorText } from '../../shared';
import type { ProviderPreset } from '../catalog';
import { fetchCloudProviders } from '../cloudProviders';
import { deleteAiModel, listAiProviders, setDefaultModel, type ModelRow } from '../nativeCommands';

export const MAX_MODELS = 5;

export function useModelList() {
  const [rows, setRows] = useState<ModelRow[]>([]);
  const [providers, setProviders] = useState<ProviderPreset[]>([]);
  const [loading, setLoading] = useState(false);

  const reloadRows = useCallback(async () => {
    try {
      const list = await listAiProviders();
      setRows(Array.isArray(list) ? list : []);
    } catch {
      setRows([]);
    }
  }, []);

  const load = useCallback(async () => {
    setLoading(true);
    const cloud = await fetchCloudProviders();
    if (cloud.length > 0) setProviders(cloud);
    await reloadRows();
    setLoading(false);
  }, [reloadRows]);

  const providerName = useCallback(
    (id: string) => providers.find((p) => p.id === id)?.name || id,
    [providers],
  );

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

  return { rows, providers, loading, load, reloadRows, providerName, makeDefault, remove };
}

export type ModelList = ReturnType<typeof useModelList>;
