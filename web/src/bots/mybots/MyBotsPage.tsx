// Settings page "bots" (我的机器人): the user's bots by device, this machine first; creation,
// binding of an existing agent, details and the bot menu.
import { useState } from 'react';
import { Bot, LayoutTemplate, Link2, Monitor, PenLine } from 'lucide-react';
import type { BotAccount } from '../../cloud';
import { absoluteAvatarUrl } from '../../frame';
import { onRightClick } from '../../shared';
import { BindDialog } from '../bind/BindDialog';
import { SelfCreateDialog } from '../create/SelfCreateDialog';
import { TemplateCreateDialog } from '../create/TemplateCreateDialog';
import { avatarLetter, CURRENT_DEVICE } from '../deviceGroups';
import { BotContextMenu } from './BotContextMenu';
import { BotDetailsPanel } from './BotDetailsPanel';
import { DeleteChooser } from './DeleteChooser';
import { useDeleteChooser } from './useDeleteChooser';
import { useMyBots } from './useMyBots';
import '../bots.css';

export interface MyBotsPageProps {
  userId: string;
}

type Creating = 'template' | 'self' | 'bind' | null;

interface MenuTarget {
  x: number;
  y: number;
  bot: BotAccount;
  isCurrent: boolean;
}

export function MyBotsPage({ userId }: MyBotsPageProps) {
  const page = useMyBots(userId);
  const [creating, setCreating] = useState<Creating>(null);
  const [selected, setSelected] = useState<BotAccount | null>(null);
  const [menu, setMenu] = useState<MenuTarget | null>(null);
  const chooser = useDeleteChooser((botId) => {
    if (selected?.bot_id === botId) setSelected(null);
    page.dropBot(botId);
  });
  const isCurrentDevice = (d: string) => d === page.machineHash || d === CURRENT_DEVICE || d === '';
  const dialogProps = { userId, machineHash: page.machineHash, deviceName: page.deviceName, onClose: () => setCreating(null) };

  return (
    <div className="bots-page" data-testid="my-bots-page">
      <header className="bots-page__header">
        <h2 className="bots-page__title">我的机器人</h2>
        <p className="bots-page__subtitle">管理和配置你的AI助手，你可以任选一种方式来创建你的机器人。</p>
      </header>
      <div className="bots-page__create">
        <button type="button" className="bots-create-card" onClick={() => setCreating('template')}>
          <span className="bots-create-card__icon">
            <LayoutTemplate size={20} />
          </span>
          <span className="bots-create-card__text">
            <strong>模板创建机器人</strong>
            <small>如果你并不熟悉openclaw的操作，推荐选择模板方式，帮你一键搞定各种设置，创建你需要的机器人。</small>
          </span>
        </button>
        <button type="button" className="bots-create-card" onClick={() => setCreating('self')}>
          <span className="bots-create-card__icon bots-create-card__icon--alt">
            <PenLine size={20} />
          </span>
          <span className="bots-create-card__text">
            <strong>自主创建机器人</strong>
            <small>如果你是龙虾高手，也不嫌麻烦，你就用这个方式创建。</small>
          </span>
        </button>
      </div>
      <div className="bots-page__bind-row">
        <button type="button" className="tdr-btn tdr-btn--ghost bots-page__bind" onClick={() => setCreating('bind')}>
          <Link2 size={14} /> 绑定openclaw agent
        </button>
      </div>

      {page.view.groups.length === 0 ? (
        page.loaded ? (
          <div className="bots-empty">
            <Bot size={36} />
            <strong>还没有机器人</strong>
            <span>点击上方按钮创建你的第一个AI助手</span>
          </div>
        ) : null
      ) : (
        page.view.groups.map((g) => (
          <section key={g.deviceId} className="bots-group" data-testid="bots-group">
            <header className="bots-group__head">
              <span className={`bots-group__icon${g.isCurrent ? ' is-current' : ''}`}>
                <Monitor size={16} />
              </span>
              <span className="bots-group__label">{g.label}</span>
              <span className={`bots-group__status${g.machineStatus === 'online' ? ' is-online' : ''}`}>
                {g.machineStatus === 'online' ? '● 在线' : '○ 离线'}
              </span>
              <span className="bots-group__count">{g.bots.length} 个</span>
            </header>
            {g.bots.length === 0 ? (
              <div className="bots-group__empty">暂无机器人</div>
            ) : (
              <div className="bots-grid">
                {g.bots.map((b) => (
                  <button
                    key={b.bot_id}
                    type="button"
                    className="bots-card"
                    data-bot-id={b.bot_id}
                    onClick={() => setSelected(b)}
                    onContextMenu={onRightClick((e) => setMenu({ x: e.clientX, y: e.clientY, bot: b, isCurrent: g.isCurrent }))}
                  >
                    <span className="bot-avatar bot-avatar--lg">
                      {b.avatar_url ? <img src={absoluteAvatarUrl(b.avatar_url)} alt="" /> : avatarLetter(b.name, 'B')}
                    </span>
                    <span className="bots-card__name">{b.name || '未命名'}</span>
                  </button>
                ))}
              </div>
            )}
          </section>
        ))
      )}

      <TemplateCreateDialog {...dialogProps} isOpen={creating === 'template'} onSuccess={() => void page.afterCreated()} />
      <SelfCreateDialog {...dialogProps} isOpen={creating === 'self'} onSuccess={() => void page.afterCreated()} />
      <BindDialog
        {...dialogProps}
        isOpen={creating === 'bind'}
        botBindings={page.bindings}
        onSuccess={(bot, account) => {
          page.addBinding(account, { bot_id: bot.bot_id, bot_name: bot.name || '未命名', bot_avatar: bot.avatar_url });
          void page.afterCreated();
        }}
      />
      <BotDetailsPanel
        bot={selected}
        canResetToken={selected ? page.view.deviceOf[selected.bot_id] === undefined || isCurrentDevice(page.view.deviceOf[selected.bot_id]) : false}
        onClose={() => setSelected(null)}
        onDelete={(b) => void chooser.open(b, page.machineHash)}
        onPatched={page.patchBot}
        onSaved={() => void page.reload()}
      />
      <DeleteChooser chooser={chooser} allowAgent />
      {menu ? (
        <BotContextMenu
          {...menu}
          userId={userId}
          onClose={() => {
            setMenu(null);
            void page.reload();
          }}
        />
      ) : null}
    </div>
  );
}
