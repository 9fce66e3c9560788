// The troubleshooting page's work: which repair scripts are installed, and starting one (asking
// first for the dangerous ones).
import { useCallback, useEffect, useState } from 'react';
import { askConfirm, showToast } from '../../frame';
import { invoke } from '../../native';
import { errorText } from '../../shared';
import type { RepairAction } from './repairActions';

export interface RepairActions {
  /** null while get_support_status has not answered. */
  available: boolean | null;
  offered: string[];
  starting: string | null;
  run: (action: RepairAction) => Promise<void>;
}

export function useRepairActions(): RepairActions {
  const [available, setAvailable] = useState<boolean | null>(null);
  const [offered, setOffered] = useState<string[]>([]);
  const [starting, setStarting] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    invoke<{ available?: unknown; actions?: unknown }>('get_support_status').then(
      (status) => {
        if (!live) return;
        setAvailable(Boolean(status?.available));
        setOffered(Array.isArray(status?.actions) ? status.actions.map(String) : []);
      },
      () => {
        if (!live) return;
        setAvailable(false);
        setOffered([]);
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const run = useCallback(async (action: RepairAction) => {
    if (action.danger) {
      const ok = await askConfirm({
        title: action.label,
        message: `${action.desc}\n\n确定要执行吗？操作前会自动备份到桌面。`,
        confirmText: '执行',
        danger: true,
      });
      if (!ok) return;
    }
    setStarting(action.id);
    try {
      const text = await invoke<string>('run_support_fix', { action: action.id });
      showToast(typeof text === 'string' && text ? text : '已启动修复脚本，请在弹出的终端窗口里按提示操作', 'success');
    } catch (e) {
      showToast(errorText(e, '启动修复脚本失败'), 'error');
    } finally {
      setStarting(null);
    }
  }, []);

  return { available, offered, starting, run };
}
