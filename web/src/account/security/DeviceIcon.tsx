import { Laptop, Monitor, Smartphone } from 'lucide-react';
import { deviceKind } from './deviceDisplay';

export function DeviceIcon({ os, size = 20 }: { os?: string; size?: number }) {
  const kind = deviceKind(os);
  if (kind === 'phone') return <Smartphone size={size} data-kind="phone" />;
  if (kind === 'linux') return <Laptop size={size} data-kind="linux" />;
  return <Monitor size={size} data-kind={kind} />;
}
