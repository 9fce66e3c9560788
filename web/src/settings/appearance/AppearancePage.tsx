// Settings page "appearance": the title bar's colour (for users with the top title) and the
// page's own theme, compact-mode and zoom controls.
import { useState } from 'react';
import { Check, Monitor, Moon, Sun, type LucideIcon } from 'lucide-react';
import { useAppStore } from '../../store';
import { SwitchRow } from '../ui/SwitchRow';
import { colorAfterClick, DEFAULT_TITLE_BAR, holdsTopTitle, isSelected, TITLE_BAR_PALETTE, TOP_TITLE } from './titleBarPalette';
import '../ui/systemPages.css';
import './appearance.css';

type Theme = 'dark' | 'light' | 'system';

const THEMES: readonly { key: Theme; label: string; icon: LucideIcon }[] = [
  { key: 'dark', label: '深色', icon: Moon },
  { key: 'light', label: '浅色', icon: Sun },
  { key: 'system', label: '系统', icon: Monitor },
];

function ZoomSlider({ title, description, value, onChange, testId }: { title: string; description: string; value: number; onChange: (v: number) => void; testId: string }) {
  return (
    <div className="zoom" data-testid={testId}>
      <div className="zoom__head">
        <span className="sys-row__text">
          <span className="sys-row__title">{title}</span>
          <span className="sys-row__desc">{description}</span>
        </span>
        <span className="zoom__value">{value}%</span>
      </div>
      <input
        type="range"
        className="zoom__range"
        min={80}
        max={120}
        step={1}
        value={value}
        aria-label={title}
        onChange={(e) => onChange(Number(e.target.value))}
      />
      <div className="zoom__marks">
        <span>小</span>
        <span>正常</span>
        <span>大</span>
      </div>
    </div>
  );
}

export function AppearancePage() {
  const totalExp = useAppStore((s) => s.totalExp);
  const chosen = useAppStore((s) => s.titleBarColor);
  const setTitleBarColor = useAppStore((s) => s.setTitleBarColor);
  const [theme, setTheme] = useState<Theme>('dark');
  const [compact, setCompact] = useState(false);
  const [messageZoom, setMessageZoom] = useState(100);
  const [chatZoom, setChatZoom] = useState(100);
  const titled = holdsTopTitle(totalExp);
  const preview = chosen ?? DEFAULT_TITLE_BAR;

  return (
    <div className="settings-page sys-page" data-testid="appearance-page">
      <header className="settings-page__header">
        <h2 className="settings-page__title">外观</h2>
      </header>

      <section className="settings-card">
        <h3 className="settings-card__title">主题</h3>
        <div className="themes" role="radiogroup" aria-label="主题">
          {THEMES.map(({ key, label, icon: Icon }) => (
            <button
              key={key}
              type="button"
              role="radio"
              aria-checked={theme === key}
              className={`theme-card${theme === key ? ' is-active' : ''}`}
              onClick={() => setTheme(key)}
            >
              <span className={`theme-card__preview theme-card__preview--${key}`}>
                {key === 'system' ? <span className="theme-card__dot" /> : null}
              </span>
              <span className="theme-card__label">
                <Icon size={14} />
                {label}
              </span>
              {theme === key ? (
                <span className="theme-card__check">
                  <Check size={12} />
                </span>
              ) : null}
            </button>
          ))}
        </div>
      </section>

      <section className="settings-card sys-group">
        <SwitchRow icon={<span className="appearance-aa">Aa</span>} title="紧凑模式" description="缩小文字和间距" checked={compact} onChange={setCompact} testId="compact-mode" />
        <ZoomSlider title="消息缩放" description="调整消息字体大小" value={messageZoom} onChange={setMessageZoom} testId="message-zoom" />
        <ZoomSlider title="聊天缩放" description="调整整体聊天区域大小" value={chatZoom} onChange={setChatZoom} testId="chat-zoom" />
      </section>

      <section className="settings-card">
        <h3 className="settings-card__title">
          标题栏颜色
          <span className={`title-badge${titled ? ' is-titled' : ''}`} data-testid="title-badge">
            {titled ? TOP_TITLE : `需要${TOP_TITLE}`}
          </span>
        </h3>
        <div
          className="title-preview"
          data-testid="title-preview"
          style={{ background: `linear-gradient(90deg, ${preview.start} 0%, ${preview.end} 100%)` }}
        />
        <div className="palette" role="radiogroup" aria-label="标题栏颜色">
          {TITLE_BAR_PALETTE.map((entry) => {
            const selected = isSelected(entry, chosen);
            return (
              <button
                key={entry.label}
                type="button"
                role="radio"
                aria-checked={selected}
                aria-disabled={!titled}
                title={titled ? entry.label : `${entry.label}（需要${TOP_TITLE}）`}
                className={`palette__swatch${selected ? ' is-selected' : ''}${titled ? '' : ' is-locked'}`}
                style={{ background: `linear-gradient(135deg, ${entry.start}, ${entry.end})` }}
                onClick={() => {
                  const next = colorAfterClick(entry, chosen, titled);
                  if (next) setTitleBarColor(next);
                }}
              />
            );
          })}
        </div>
        {chosen && titled ? (
          <button type="button" className="tdr-btn tdr-btn--secondary title-reset" data-testid="title-reset" onClick={() => setTitleBarColor(null)}>
            恢复默认
          </button>
        ) : null}
      </section>
    </div>
  );
}
