// "登录设备管理": one row per login session, with information, context menu and sign-out.
import { useState, type MouseEvent } from 'react';
import { Info, LogOut, MonitorSmartphone } from 'lucide-react';
import { ContextMenu, ContextMenuItem, SettingsCard } from '../../frame';
import { DeviceIcon } from './DeviceIcon';
import { DeviceInfoDialog } from './DeviceInfoDialog';
import { deviceDescription, deviceTitle, isCurrentDevice, isOnline } from './deviceDisplay';
import type { LoginSession } from './useAccountData';
import type { Loaded } from '../loadState';
import { LoadState } from '../ui/LoadState';
import { useDeviceActions } from './useDeviceActions';

export interface DeviceListProps {
  userId: string;
  sessions: Loaded<LoginSession[]>;
  machineHash: string;
  reload: () => Promise<void> | void;
}

export function DeviceList({ userId, sessions: part, machineHash, reload }: DeviceListProps) {
  const actions = useDeviceActions(userId, reload);
  const [shown, setShown] = useState<LoginSession | null>(null);
  const [menu, setMenu] = useState<{ x: number; y: number; session: LoginSession } | null>(null);
  const current = (s: LoginSession) => isCurrentDevice(s, machineHash);

  const openMenu = (session: LoginSession) => (e: MouseEvent) => {
    e.preventDefault();
    setMenu({ x: e.clientX, y: e.clientY, session });
  };

  return (
    <SettingsCard icon={<MonitorSmartphone size={15} />} title="登录设备管理">
      <LoadState part={part} failedText="登录设备加载失败" onRetry={() => void reload()}>
        {(sessions) =>
          sessions.length === 0 ? (
            <p className="settings-empty">暂无登录设备</p>
          ) : (
            <ul className="device-list">
              {sessions.map((s) => {
                const isCurrent = current(s);
                const online = isOnline(s);
                return (
                  <li key={s.id}>
                    <div
                      className="device-row"
                      role="button"
                      tabIndex={0}
                      data-testid={`device-${s.id}`}
                      onClick={() => setShown(s)}
                      onKeyDown={(e) => {
                        if (e.key === 'Enter') setShown(s);
                      }}
                      onContextMenu={openMenu(s)}
                    >
                      <span className="device-row__icon">
                        <DeviceIcon os={s.os} />
                      </span>
                      <div className="device-row__text">
                        <span className="device-row__name">
                          {deviceTitle(s)}
                          {isCurrent ? <span className="device-row__current">当前</span> : null}
                          <span className={`device-row__status${online ? ' is-online' : ''}`}>
                            {online ? '● 在线' : '○ 离线'}
                          </span>
                        </span>
                        <span className="device-row__detail">{deviceDescription(s)}</span>
                      </div>
                      <button
                        type="button"
                        className="tdr-btn tdr-btn--ghost device-row__delete"
                        disabled={isCurrent}
                        title={isCurrent ? '无法删除当前设备' : '删除设备'}
                        onClick={(e) => {
                          e.stopPropagation();
                          void actions.signOut(s);
                        }}
                      >
                        删除
                      </button>
                    </div>
                  </li>
                );
              })}
            </ul>
          )
        }
      </LoadState>

      {menu ? (
        <ContextMenu x={menu.x} y={menu.y} onClose={() => setMenu(null)}>
          <ContextMenuItem
            onClick={() => {
              setShown(menu.session);
              setMenu(null);
            }}
          >
            <Info size={15} />
            设备信息
          </ContextMenuItem>
          {current(menu.session) ? null : (
            <ContextMenuItem
              danger
              onClick={() => {
                const target = menu.session;
                setMenu(null);
                void actions.deleteFromMenu(target);
              }}
            >
              <LogOut size={15} />
              删除设备
            </ContextMenuItem>
          )}
        </ContextMenu>
      ) : null}

      {shown ? (
        <DeviceInfoDialog
          session={shown}
          current={current(shown)}
          onClose={() => setShown(null)}
          onSignOut={() => {
            const target = shown;
            setShown(null);
            void actions.signOut(target);
          }}
        />
      ) : null}
    </SettingsCard>
  );
}
