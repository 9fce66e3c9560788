// The new-version dialog: both versions, the release notes and the system, the administrator
// password where the package needs it, and the installation with its progress. While installing
// it cannot be dismissed.
import { AlertCircle, ArrowRight, Download, X } from 'lucide-react';
import { updatePlatform, type UpdateCheck } from './updateInfo';
import { useUpdateInstall } from './useUpdateInstall';
import './UpdateDialog.css';

export interface UpdateDialogProps {
  updateInfo: UpdateCheck;
  platform: string;
  onClose: () => void;
  onUpdated: () => void;
}

export function UpdateDialog({ updateInfo, platform, onClose, onUpdated }: UpdateDialogProps) {
  const u = useUpdateInstall(updateInfo, platform, onUpdated);
  const shown = updatePlatform(u.platformKey);
  const notes = Array.isArray(updateInfo.changelog) ? updateInfo.changelog : [];
  const caption =
    u.progress >= 100 ? '安装完成，正在重启...' : u.stage === 'install' ? '下载完成，正在安装...' : `正在下载 ${shown.name} 安装包...`;

  return (
    <div className="update-layer" role="dialog" aria-modal="true" aria-label="发现新版本" data-testid="update-dialog">
      <div className="update-backdrop" data-testid="update-backdrop" onClick={u.installing ? undefined : onClose} />
      <div className="update-panel">
        <header className="update-panel__head">
          <span className="update-panel__platform" aria-hidden="true">
            {shown.icon}
          </span>
          <h2 className="update-panel__title">发现新版本</h2>
          {u.installing ? null : (
            <button type="button" className="tdr-icon-btn update-panel__close" aria-label="关闭" title="关闭" onClick={onClose}>
              <X size={18} />
            </button>
          )}
        </header>

        <div className="update-versions">
          <VersionBox label="当前版本" value={updateInfo.current_version} testId="update-current" />
          <ArrowRight size={18} className="update-versions__arrow" aria-hidden="true" />
          <VersionBox label="最新版本" value={updateInfo.latest_version} testId="update-latest" latest />
        </div>

        <p className="update-system">
          <span aria-hidden="true">{shown.icon}</span>
          当前系统：{shown.name}
        </p>

        {notes.length > 0 ? (
          <section className="update-notes">
            <h3 className="update-notes__title">更新内容</h3>
            <ul className="update-notes__list tdr-scroll" data-testid="update-notes">
              {notes.map((line, i) => (
                <li key={i}>{line}</li>
              ))}
            </ul>
          </section>
        ) : null}

        {u.error ? (
          <div className="update-error" role="alert" data-testid="update-error">
            <AlertCircle size={16} />
            <span>{u.error}</span>
          </div>
        ) : null}

        {u.installing ? (
          <div className="update-progress" data-testid="update-progress">
            <div className="update-progress__track">
              <div className="update-progress__bar" style={{ width: `${u.progress}%` }} data-progress={u.progress} />
            </div>
            <p className="update-progress__caption">
              <span>{caption}</span>
              <span className="update-progress__value">{u.progress}%</span>
            </p>
          </div>
        ) : (
          <div className="update-actions">
            {u.needPassword ? (
              <input
                type="password"
                className="settings-input update-password"
                data-testid="update-password"
                placeholder="输入 sudo 密码以安装更新"
                autoComplete="off"
                value={u.password}
                onChange={(e) => u.setPassword(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') void u.install();
                }}
              />
            ) : (
              <p className="update-hint">点击按钮将下载并打开安装包</p>
            )}
            <button
              type="button"
              className="tdr-btn tdr-btn--primary update-install"
              data-testid="update-install"
              disabled={!u.canInstall}
              onClick={() => void u.install()}
            >
              <Download size={16} />
              安装更新
            </button>
            <button type="button" className="tdr-btn tdr-btn--ghost update-later" data-testid="update-later" onClick={onClose}>
              以后再说
            </button>
          </div>
        )}
      </div>
    </div>
  );
}

function VersionBox({ label, value, testId, latest }: { label: string; value: string; testId: string; latest?: boolean }) {
  return (
    <div className={`update-version${latest ? ' update-version--latest' : ''}`}>
      <span className="update-version__label">{label}</span>
      <span className="update-version__value" data-testid={testId}>
        {value}
      </span>
    </div>
  );
}
