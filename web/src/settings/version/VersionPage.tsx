// Settings page "version": the application's version, platform and server, and a check for
// updates by hand that opens the update dialog.
import { useState, type ReactNode } from 'react';
import { CheckCircle2, Download, Monitor, Package, RefreshCw, Server, Sparkles, Tag } from 'lucide-react';
import { UpdateDialog } from '../update/UpdateDialog';
import { mainButton, platformLabel, STATUS_BADGES } from './versionStatus';
import { useVersionPage } from './useVersionPage';
import { PageHead } from '../ui/PageHead';
import '../ui/systemPages.css';
import './version.css';

function InfoRow({ icon, label, value }: { icon: ReactNode; label: string; value: string }) {
  return (
    <div className="version-info">
      <span className="version-info__icon">{icon}</span>
      <span className="version-info__label">{label}</span>
      <span className="version-info__value" title={value}>
        {value}
      </span>
    </div>
  );
}

export function VersionPage() {
  const v = useVersionPage();
  const [dialogOpen, setDialogOpen] = useState(false);
  const button = mainButton(v.checking, dialogOpen, v.status, v.info);
  const badge = v.status ? STATUS_BADGES[v.status] : null;
  const spinning = button.kind === 'checking' || button.kind === 'installing';

  const onMain = () => {
    if (button.kind === 'upgrade') {
      if (v.info?.download_url) setDialogOpen(true);
    } else if (button.kind === 'retry' || button.kind === 'check') {
      void v.check();
    }
  };

  return (
    <div className="settings-page sys-page" data-testid="version-page">
      <PageHead icon={<Sparkles size={20} />} title="版本升级" subtitle="检查并管理汐朵的版本更新" />

      <div className="version-tip">
        <strong>保持更新</strong>
        <span>定期更新汐朵以获取最新功能、性能优化和安全修复。升级前建议备份重要数据。</span>
      </div>

      <section className="version-card">
        <div className="version-card__strip" />
        <div className="version-card__body">
          <div className="version-card__top">
            <span className="version-card__package">
              <Package size={24} />
            </span>
            <div className="version-card__name">
              <span className="version-card__title">汐朵版本</span>
              <span className="version-card__sub">Tidaro Client</span>
            </div>
            <div className="version-card__tag">
              <span>VERSION</span>
              <strong data-testid="version-value">v{v.version}</strong>
            </div>
          </div>

          {badge ? (
            <div className="version-status">
              <span className={`version-badge version-badge--${badge.tone}`} data-testid="version-badge">
                {badge.text}
              </span>
              {v.status === 'available' && v.info?.latest_version ? (
                <span className="version-status__latest">最新: v{v.info.latest_version}</span>
              ) : null}
            </div>
          ) : null}

          <div className="version-infos">
            <InfoRow icon={<Monitor size={15} />} label="平台" value={platformLabel(v.platform)} />
            <InfoRow icon={<Tag size={15} />} label="当前版本" value={`v${v.version}`} />
            <InfoRow icon={<Server size={15} />} label="服务器" value={v.server} />
          </div>

          <button
            type="button"
            className={`version-main version-main--${button.tone}`}
            data-testid="version-main"
            disabled={button.disabled}
            onClick={onMain}
          >
            {button.kind === 'upgrade' ? (
              <Download size={16} />
            ) : button.kind === 'latest' ? (
              <CheckCircle2 size={16} />
            ) : (
              <RefreshCw size={16} className={spinning ? 'settings-spin' : undefined} />
            )}
            {button.text}
          </button>
        </div>
      </section>

      {dialogOpen && v.info ? (
        <UpdateDialog
          updateInfo={v.info}
          platform={v.platform}
          onClose={() => setDialogOpen(false)}
          onUpdated={() => setDialogOpen(false)}
        />
      ) : null}
    </div>
  );
}
