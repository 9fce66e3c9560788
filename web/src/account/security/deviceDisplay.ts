// How a login session is shown: icon kind, name, description, current-device test, times.
import type { LoginSession } from './useAccountData';

export type DeviceKind = 'desktop' | 'linux' | 'phone' | 'unknown';

export function deviceKind(os: string | undefined): DeviceKind {
  const text = (os ?? '').toLowerCase();
  if (['windows', 'win', 'mac', 'darwin'].some((w) => text.includes(w))) return 'desktop';
  if (['linux', 'ubuntu', 'debian'].some((w) => text.includes(w))) return 'linux';
  if (['android', 'ios', 'iphone'].some((w) => text.includes(w))) return 'phone';
  return 'unknown';
}

export function deviceTitle(s: LoginSession): string {
  return s.device_name || s.device || '未知设备';
}

export function deviceDescription(s: LoginSession): string {
  const brandModel = [s.brand, s.model].filter(Boolean).join(' · ');
  return brandModel || s.os || '未知系统';
}

export function isCurrentDevice(s: LoginSession, machineHash: string): boolean {
  return !!s.is_current || (!!machineHash && s.machine_hash === machineHash);
}

export const isOnline = (s: LoginSession) => s.online_status === 'online';

/** A cloud time in the local date-time form; the raw text when it cannot be read. */
export { localDateTime } from '../../shared';
