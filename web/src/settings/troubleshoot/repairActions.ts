// The repair actions the troubleshooting page offers, in the order they should be tried. `id` is
// the action key of run_support_fix; a `danger` action asks first.

export interface RepairAction {
  id: string;
  label: string;
  desc: string;
  danger?: boolean;
}

export const GATEWAY_REPAIR_ACTIONS: readonly RepairAction[] = [
  { id: 'restart', label: '重启 Gateway（轻量）', desc: '结束卡住的残留进程，重新启动汐朵' },
  { id: 'medium', label: '清理运行时状态（中等）', desc: '重启后仍连不上时用；保留配置和数据' },
  { id: 'config', label: '修复配置非法键', desc: '日志报 Invalid config / Unrecognized key 时用；只删非法字段' },
  { id: 'severe', label: '重建配置（严重）', desc: '配置整体损坏时用；会重置本机机器人配置', danger: true },
  { id: 'leftover', label: '清理独立 OpenClaw 残留', desc: '以前单独装过 OpenClaw、和汐朵抢端口时用', danger: true },
];

export const KEY_REPAIR_ACTIONS: readonly RepairAction[] = [
  { id: 'key401', label: '修复模型 Key 不认（401）', desc: '清理残留的 MINIMAX_API_KEY 环境变量，它盖过了配置里的正确 Key' },
];

/** Whether an action's button can be used: while the status is unknown every one can. */
export function actionEnabled(id: string, available: boolean | null, offered: readonly string[], starting: string | null): boolean {
  if (starting === id) return false;
  if (available === false) return false;
  if (available === true && offered.length > 0 && !offered.includes(id)) return false;
  return true;
}
