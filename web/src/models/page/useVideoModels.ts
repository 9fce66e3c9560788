// The video models: the stored list (masked keys), and every change saved as the whole new list.
import { useCallback, useState } from 'react';
import { askConfirm, showToast } from '../../frame';
import { errorText } from '../../shared';
import { setVideoConfig, testVideoModel, type VideoConfig, type VideoModelRow } from '../nativeCommands';
import { NO_VIDEO, readVideoConfig } from './pageData';
import { entriesOf, videoLabel, withDefault, type VideoOption } from './videoList';

const yieldOnce = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const keyOf = (r: { provider: string; model: string }) => `${r.provider}/${r.model}`;

export function useVideoModels() {
  const [config, setConfig] = useState<VideoConfig>(NO_VIDEO);
  const [busy, setBusy] = useState(false);
  const [testing, setTesting] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);

  const load = useCallback(async () => setConfig(await readVideoConfig()), []);

  const saveList = useCallback(
    async (entries: Parameters<typeof setVideoConfig>[0]) => {
      await setVideoConfig(entries);
      await yieldOnce();
      await load();
    },
    [load],
  );

  const rows = config.models;

  const test = useCallback(async (row: VideoModelRow) => {
    setTesting(keyOf(row));
    try {
      await testVideoModel(row.provider, row.model);
      showToast(`${videoLabel(row)} 连接正常`, 'success');
    } catch (e) {
      showToast(`${videoLabel(row)} 不可用：` + errorText(e));
    } finally {
      setTesting(null);
    }
  }, []);

  const makeDefault = useCallback(
    async (index: number) => {
      if (index === 0) return;
      setBusy(true);
      try {
        await saveList(entriesOf(withDefault(rows, index)));
        showToast('已设为默认视频模型', 'success');
      } catch (e) {
        showToast('设置失败：' + errorText(e));
      } finally {
        setBusy(false);
      }
    },
    [rows, saveList],
  );

  const remove = useCallback(
    async (index: number) => {
      if (rows.length <= 1) {
        showToast('至少需要保留一个视频模型');
        return;
      }
      const yes = await askConfirm({ title: '删除视频模型', message: `确定删除 ${videoLabel(rows[index])} 吗？`, danger: true });
      if (!yes) return;
      setBusy(true);
      try {
        await saveList(entriesOf(rows.filter((_, i) => i !== index)));
        showToast('已删除', 'success');
      } catch (e) {
        showToast('删除失败：' + errorText(e));
      } finally {
        setBusy(false);
      }
    },
    [rows, saveList],
  );

  /** Tests the new key, then stores it; answers whether it was stored. */
  const changeKey = useCallback(
    async (index: number, typed: string): Promise<boolean> => {
      const apiKey = typed.trim();
      if (!apiKey) return false;
      const row = rows[index];
      setBusy(true);
      try {
        await testVideoModel(row.provider, row.model, apiKey);
        await saveList(entriesOf(rows, { at: index, apiKey }));
        showToast('API Key 已更新', 'success');
        return true;
      } catch (e) {
        showToast('更新失败：' + errorText(e));
        return false;
      } finally {
        setBusy(false);
      }
    },
    [rows, saveList],
  );

  const add = useCallback(
    async (option: VideoOption, typed: string) => {
      const apiKey = typed.trim();
      if (!apiKey) {
        showToast('请填写 API Key');
        return;
      }
      setBusy(true);
      try {
        await testVideoModel(option.provider, option.model, apiKey);
        const entries = entriesOf(rows);
        entries.push({ provider: option.provider, model: option.model, name: option.name, apiKey });
        await saveList(entries);
        setAdding(false);
        showToast('视频模型已添加', 'success');
      } catch (e) {
        showToast('添加失败：' + errorText(e));
      } finally {
        setBusy(false);
      }
    },
    [rows, saveList],
  );

  return {
    rows,
    show: setConfig,
    busy,
    isTesting: (row: VideoModelRow) => testing === keyOf(row),
    test,
    makeDefault,
    remove,
    changeKey,
    add,
    adding,
    openAdd: () => setAdding(true),
    closeAdd: () => setAdding(false),
  };
}

export type VideoModels = ReturnType<typeof useVideoModels>;
