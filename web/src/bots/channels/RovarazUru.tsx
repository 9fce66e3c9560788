// Settings page "rovarazuru" (智连中枢): WeCom accounts and official accounts bound to the bots
// of this machine, then the browser connection.
import type { ReactNode } from 'react';
import { MpCard } from './MpCard';
import { useRovarazUru } from './useRovarazUru';
import { WecomCard } from './WecomCard';
import '../bots.css';

export interface RovarazUruProps {
  userId: string;
  /** The page's last section (the browser connection), provided by its own area. */
  footer?: ReactNode;
}

export function RovarazUru({ userId, footer }: RovarazUruProps) {
  const page = useRovarazUru(userId);
  return (
    <div className="bots-page" data-testid="rovarazuru-page">
      <header className="bots-page__header">
        <h2 className="bots-page__title">智连中枢</h2>
        <p className="bots-page__subtitle">把企业微信智能机器人接到你的汐朵机器人，员工在企业微信里即可直接对话。</p>
      </header>
      <WecomCard page={page} />
      <MpCard page={page} />
      {footer}
    </div>
  );
}
