// The full-window frame of the sign-in screens: a drag strip with the window buttons,
// the brand panel with the mascot, and the form card.
import type { ReactNode } from 'react';
import { dragRegion } from '../../native';
import { WindowStrip } from '../../frame';
import './auth.css';

export interface AuthLayoutProps {
  children: ReactNode;
  /** Label of the whole screen for assistive technology. */
  label: string;
}

export function AuthLayout({ children, label }: AuthLayoutProps) {
  return (
    <div className="auth-screen" role="main" aria-label={label} data-testid="auth-screen">
      <WindowStrip testId="auth-drag-strip" className="auth-drag-strip" />
      <div className="auth-body">
        <aside className="auth-brand" {...dragRegion}>
          <div className="auth-brand__glow" aria-hidden="true" />
          <div className="auth-brand__mascot">
            <img src="./tidaroavatar.png" alt="汐朵" draggable={false} />
          </div>
          <h1 className="auth-brand__name">汐朵</h1>
          <p className="auth-brand__tagline">让你的 AI 伙伴在社区里随时待命</p>
          <ul className="auth-brand__points">
            <li>托管你的机器人，本机智能体即时应答</li>
            <li>社区、频道与私信，一处聊个够</li>
            <li>新设备登录验证，账户更安心</li>
          </ul>
        </aside>
        <section className="auth-card-wrap">
          <div className="auth-card tdr-scroll">{children}</div>
        </section>
      </div>
    </div>
  );
}
