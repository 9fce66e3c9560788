// Gateway and cloud connection state, in the channel header. Double click on the gateway part for diagnostics.
import { Cpu } from 'lucide-react';
import { useAppStore } from '../store';
import {
  gatewayLabel,
  gatewayTone,
  showGatewayDiagnostics,
  useCloudConnected,
  useGatewayError,
  useGatewayState,
} from './gatewayStatus';
import './StatusIndicator.css';

const CLOUD_UP = { tone: 'ok', label: '服务器' } as const;
const CLOUD_DOWN = { tone: 'offline', label: '服务器离线' } as const;
const CLOUD_LOGGED_OUT = { tone: 'offline', label: '未登录' } as const;

export function StatusIndicator() {
  const state = useGatewayState();
  const error = useGatewayError(state);
  const loggedIn = useAppStore((s) => s.serverUser !== null);
  const cloudUp = useCloudConnected();
  const tone = gatewayTone(state);
  // Signed in is not enough for green: the light follows the cloud socket, which a close or an
  // unanswered ping turns off and a reconnect turns on again.
  const cloud = !loggedIn ? CLOUD_LOGGED_OUT : cloudUp ? CLOUD_UP : CLOUD_DOWN;

  return (
    <div className="status-indicator" data-testid="status-indicator">
      <div
        className={`status-indicator__part status-indicator__gateway is-${tone}`}
        title="双击查看网关诊断"
        onDoubleClick={() => void showGatewayDiagnostics()}
      >
        {tone === 'ok' ? <Cpu size={14} className="status-indicator__icon" /> : null}
        <span className={`status-dot status-dot--${tone}`} />
        <span className="status-indicator__label">{gatewayLabel(state)}</span>
        {error ? (
          <span className="status-indicator__error" title={error}>
            {error}
          </span>
        ) : null}
      </div>
      <span className="status-indicator__separator" />
      <div className="status-indicator__part" data-testid="status-cloud">
        <span className={`status-dot status-dot--${cloud.tone}`} />
        <span className="status-indicator__label">{cloud.label}</span>
      </div>
    </div>
  );
}

export default StatusIndicator;
