// Settings page "advanced": experimental switches (held by the page), the gateway settings with
// their storage, and the two resets. Each card holds its own state, so a key typed into a gateway
// field redraws that card alone.
import { useState } from 'react';
import { AlertTriangle, Bot, FlaskConical, Gauge, Network, RotateCcw, Save, Settings, Sparkles } from 'lucide-react';
import { SettingsCard } from '../../frame';
import { SettingRow, SwitchRow } from '../ui/SwitchRow';
import { PageHead } from '../ui/PageHead';
import { factoryReset, resetAllSettings } from './advancedResets';
import { useAdvancedSettings } from './useAdvancedSettings';
import '../ui/systemPages.css';
import './advanced.css';

// A sample of the token's shape, cut short: never a usable value.
const TOKEN_PLACEHOLDER = '9f2c4e7a1b3d...';

export function AdvancedSettings() {
  return (
    <div className="settings-page sys-page" data-testid="advanced-page">
      <PageHead icon={<Settings size={20} />} title="高级" subtitle="网关、实验功能等高级设置" />
      <ExperimentsCard />
      <GatewayCard />
      <ResetsCard />
    </div>
  );
}

function ExperimentsCard() {
  const [preview, setPreview] = useState(false);
  const [aiBoost, setAiBoost] = useState(false);
  const [performance, setPerformance] = useState(false);
  return (
    <SettingsCard className="sys-group" icon={<FlaskConical size={16} />} title="实验功能">
      <SwitchRow icon={<Sparkles size={16} />} title="新功能体验" description="体验最新开发的功能" checked={preview} onChange={setPreview} />
      <SwitchRow icon={<Bot size={16} />} title="AI增强模式" description="启用AI驱动的增强功能" checked={aiBoost} onChange={setAiBoost} />
      <SwitchRow icon={<Gauge size={16} />} title="性能模式" description="优化性能以提升响应速度" checked={performance} onChange={setPerformance} />
    </SettingsCard>
  );
}

function GatewayCard() {
  const s = useAdvancedSettings();
  return (
    <SettingsCard className="settings-form advanced-gateway" icon={<Network size={16} />} title="网关设置">
      <label className="settings-field">
        <span className="settings-field__label">Gateway Token</span>
        <input
          type="password"
          className="settings-input"
          data-testid="advanced-token"
          autoComplete="off"
          placeholder={TOKEN_PLACEHOLDER}
          value={s.token}
          onChange={(e) => s.setToken(e.target.value)}
        />
        {s.tokenNote === 'detected' ? (
          <span className="advanced-note advanced-note--ok" data-testid="token-note">
            🔍 已自动检测到本机 Gateway token
          </span>
        ) : s.tokenNote === 'missing' ? (
          <span className="advanced-note advanced-note--warn" data-testid="token-note">
            ⚠️ 未检测到本机 OpenClaw 配置，请手动填写
          </span>
        ) : null}
      </label>
      <label className="settings-field">
        <span className="settings-field__label">API地址</span>
        <input
          className="settings-input"
          data-testid="advanced-api"
          placeholder={s.placeholderUrl}
          value={s.apiUrl}
          onChange={(e) => s.setApiUrl(e.target.value)}
        />
      </label>
      <label className="settings-field">
        <span className="settings-field__label">超时设置（毫秒）</span>
        <input
          type="number"
          className="settings-input"
          data-testid="advanced-timeout"
          placeholder="30000"
          value={s.timeout}
          onChange={(e) => s.setTimeoutMs(Number(e.target.value))}
        />
      </label>
      <div className="settings-actions">
        <button type="button" className="tdr-btn tdr-btn--primary" data-testid="advanced-save" onClick={s.save}>
          <Save size={15} />
          保存设置
        </button>
      </div>
    </SettingsCard>
  );
}

function ResetsCard() {
  return (
    <SettingsCard className="sys-group" icon={<RotateCcw size={16} />} title="重置与恢复">
      <SettingRow icon={<RotateCcw size={16} />} title="重置所有设置" description="将所有设置恢复为默认值">
        <button type="button" className="tdr-btn tdr-btn--secondary" data-testid="advanced-reset" onClick={() => void resetAllSettings()}>
          重置
        </button>
      </SettingRow>
      <SettingRow icon={<AlertTriangle size={16} />} title="恢复出厂设置" description="删除所有数据并重置应用" danger>
        <button type="button" className="tdr-btn tdr-btn--danger" data-testid="advanced-factory" onClick={() => void factoryReset()}>
          恢复
        </button>
      </SettingRow>
    </SettingsCard>
  );
}
