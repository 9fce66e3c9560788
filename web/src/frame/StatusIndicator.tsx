// Gateway and cloud connection state, in the channel header. Double click on the gateway part for diagnostics.
import { Cpu } from 'lucide-react';
import { useAppStore } from '../store';
import { gatewayLabel, gatewayTone, showGatewayDiagnostics, useGatewayError, useGatewayState } from './gatewayStatus';
import './StatusIndicator.css';

export function StatusIndicator() {
  const state = useGatewayState();
  const error = useGatewayError(state);
  const loggedIn = useAppStore((s) => s.serverUser !== null);
  const tone = gatewayTone(state);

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
      <div className="status-indicator__part">
        <span className={`status-dot status-dot--${loggedIn ? 'ok' : 'offline'}`} />
        <span className="status-indicator__label">{loggedIn ? '服务器' : '未登录'}</span>
      </div>
    </div>
  );
}

export default StatusIndicator;
