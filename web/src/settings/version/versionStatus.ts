// The version page's pure decisions: the platform label, the main button and the status badge.
import type { UpdateCheck } from '../update/updateInfo';

export type CheckStatus = '' | 'checking' | 'available' | 'latest' | 'error';

/** "🐧 Linux", "🍎 macOS", "🪟 Windows", or the name as it is (tested in this order, ignoring case). */
export function platformLabel(platform: string): string {
  const p = platform.toLowerCase();
  if (p.includes('linux')) return '🐧 Linux';
  if (p.includes('mac') || p.includes('darwin')) return '🍎 macOS';
  if (p.includes('win')) return '🪟 Windows';
  return platform;
}

export type MainButtonKind = 'checking' | 'installing' | 'upgrade' | 'latest' | 'retry' | 'check';

export interface MainButton {
  kind: MainButtonKind;
  text: string;
  disabled: boolean;
  tone: 'plain' | 'upgrade' | 'primary';
}

export function mainButton(checking: boolean, dialogOpen: boolean, status: CheckStatus, info: UpdateCheck | null): MainButton {
  if (checking) return { kind: 'checking', text: '检查中...', disabled: true, tone: 'primary' };
  if (dialogOpen) return { kind: 'installing', text: '安装中...', disabled: true, tone: 'primary' };
  if (status === 'available')
    return { kind: 'upgrade', text: `升级到 v${info?.latest_version || '最新'}`, disabled: false, tone: 'upgrade' };
  if (status === 'latest') return { kind: 'latest', text: '已是最新版本', disabled: true, tone: 'plain' };
  if (status === 'error') return { kind: 'retry', text: '重试', disabled: false, tone: 'primary' };
  return { kind: 'check', text: '升级检查', disabled: false, tone: 'primary' };
}

export const STATUS_BADGES: Readonly<Record<Exclude<CheckStatus, ''>, { text: string; tone: string }>> = {
  checking: { text: '🔄 检查中', tone: 'info' },
  latest: { text: '✅ 已是最新', tone: 'success' },
  available: { text: '⬆ 有新版本', tone: 'warning' },
  error: { text: '❌ 检查失败', tone: 'danger' },
};

/** The server's address without its scheme. */
export function serverLabel(url: string): string {
  return url.replace(/^https?:\/\//, '');
}
