// The browser connection section: prepares the browser-control package (installation, MCP
// registration, bridge) and walks the user through loading its extension into Chrome by hand.
import { Activity, Check, Copy, ExternalLink, Globe, Plug, Puzzle, RefreshCw, TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';
import { bridgeStatus, mcpStatus, type StatusLine } from './connectionStatus';
import { EXTENSIONS_PAGE } from './browserCommands';
import { useBrowserConnection } from './useBrowserConnection';
import './browser.css';

function StatusRow({ icon, label, line }: { icon: ReactNode; label: string; line: StatusLine }) {
  return (
    <li className="browser-status__row">
      <span className="browser-status__label">
        {icon}
        {label}
      </span>
      <span className={`browser-status__value browser-status__value--${line.tone}`} title={line.text}>
        <span className="browser-status__dot" aria-hidden="true" />
        {line.text}
      </span>
    </li>
  );
}

export function BrowserConnectionSection() {
  const c = useBrowserConnection();
  return (
    <section className="browser-connection" data-testid="browser-connection">
      <h3 className="browser-connection__title">
        <Globe size={18} />
        浏览器连接
      </h3>
      <p className="browser-connection__lead">
        让汐朵的机器人操控你自己电脑上的 Chrome —— 带着你已登录的账号，不用重新登录、不用{' '}
        <span className="browser-connection__nowrap">API key。</span>
      </p>

      {c.error ? (
        <div className="browser-connection__error" role="alert" data-testid="browser-error">
          <TriangleAlert size={16} />
          <span>准备过程中出了点问题：{c.error}</span>
        </div>
      ) : null}

      {c.ready && c.prepared ? (
        <>
          <ul className="browser-status" data-testid="browser-status">
            <StatusRow
              icon={<Puzzle size={14} />}
              label="汐朵浏览器控件"
              line={{ text: `已安装 v${c.prepared.version}`, tone: 'ok' }}
            />
            <StatusRow icon={<Plug size={14} />} label="机器人调用（MCP）" line={mcpStatus(c.mcp)} />
            <StatusRow icon={<Activity size={14} />} label="桥进程" line={bridgeStatus(c.bridge)} />
          </ul>

          <div>
            <button type="button" className="tdr-btn tdr-btn--primary" onClick={() => void c.openExtensions()}>
              <ExternalLink size={16} />
              安装汐朵浏览器控件
            </button>
          </div>

          <div className="browser-connection__dir">
            <span className="browser-connection__label">扩展目录（在浏览器里要选的就是这个）</span>
            <div className="browser-connection__path-row">
              <code className="browser-connection__path" data-testid="browser-extension-dir">
                {c.prepared.extensionDir}
              </code>
              <button
                type="button"
                className="tdr-icon-btn"
                title="复制路径"
                aria-label="复制路径"
                onClick={() => void c.copyPath()}
              >
                {c.copied ? <Check size={16} className="browser-connection__copied" /> : <Copy size={16} />}
              </button>
            </div>
          </div>

          <div className="browser-connection__steps">
            <p className="browser-connection__steps-title">安装步骤（只需做一次）：</p>
            <ol>
              <li>
                1. 打开浏览器，地址栏输入 <code>{EXTENSIONS_PAGE}</code>（Edge 用 <code>edge://extensions</code>）
              </li>
              <li>2. 打开右上角的「开发者模式」</li>
              <li>3. 点「加载已解压的扩展程序」，选中上面那个目录</li>
            </ol>
            <p className="browser-connection__note">
              这一步浏览器强制要求手动完成，任何软件都无法替你点击 —— 不是汐朵没装好。
            </p>
          </div>

          <div className="browser-connection__again">
            <button
              type="button"
              className="tdr-btn tdr-btn--secondary"
              disabled={c.busy}
              onClick={() => void c.rePrepare()}
            >
              <RefreshCw size={16} className={c.busy ? 'browser-connection__spin' : undefined} />
              重新准备
            </button>
            <span className="browser-connection__hint">{c.busy ? '正在重新准备…' : '装好后如果没生效，点这里重新准备一次'}</span>
          </div>
        </>
      ) : (
        <div>
          <button
            type="button"
            className="tdr-btn tdr-btn--primary"
            disabled={c.busy}
            onClick={() => void c.rePrepare()}
          >
            {c.busy ? '正在准备…' : '准备汐朵浏览器控件'}
          </button>
        </div>
      )}
    </section>
  );
}
