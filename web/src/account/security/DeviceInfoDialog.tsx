// Dialog "设备信息": everything known about one login session.
import { ModalShell } from '../../frame';
import { DeviceIcon } from './DeviceIcon';
import { deviceTitle, isOnline, localDateTime } from './deviceDisplay';
import type { LoginSession } from './useAccountData';

export interface DeviceInfoDialogProps {
  session: LoginSession;
  current: boolean;
  onClose: () => void;
  onSignOut: () => void;
}

export function DeviceInfoDialog({ session, current, onClose, onSignOut }: DeviceInfoDialogProps) {
  const rows: [string, string | undefined][] = [
    ['设备名称', session.device_name || session.device],
    ['品牌', session.brand],
    ['型号', session.model],
    ['操作系统', session.os],
    ['在线状态', isOnline(session) ? '在线' : '离线'],
    ['IP 地址', session.ip],
    ['最后活跃', localDateTime(session.last_active)],
  ];
  const footer = (
    <>
      <button type="button" className="tdr-btn tdr-btn--danger" disabled={current} onClick={onSignOut}>
        {current ? '不可删除' : '删除此设备的登录'}
      </button>
      <button type="button" className="tdr-btn tdr-btn--secondary" onClick={onClose}>
        关闭
      </button>
    </>
  );
  return (
    <ModalShell isOpen onClose={onClose} title="设备信息" size="sm" footer={footer}>
      <div className="device-info">
        <div className="device-info__head">
          <span className="device-row__icon">
            <DeviceIcon os={session.os} size={22} />
          </span>
          <span className="device-info__name">{deviceTitle(session)}</span>
          {current ? <span className="device-info__current">● 当前设备</span> : null}
        </div>
        <dl className="device-info__list">
          {rows.map(([label, value]) => (
            <div key={label} className="device-info__row">
              <dt>{label}</dt>
              <dd>{value || '-'}</dd>
            </div>
          ))}
        </dl>
      </div>
    </ModalShell>
  );
}
