// "客服团队": the service's support staff, bots and people, as cards; a click shows a member's card,
// a right click offers "咨询客服", which opens (or starts) the direct conversation with them.
import { useState, type MouseEvent, type ReactNode } from 'react';
import { Bot, Headphones, Loader2, User, X } from 'lucide-react';
import { createPortal } from 'react-dom';
import { ContextMenu, ContextMenuItem, useEscapeLayer } from '../../frame';
import { PersonAvatar } from '../people/PersonAvatar';
import type { StaffEntry } from './staff';
import { consult, useServiceTeam } from './useServiceTeam';
import '../dialog.css';
import './support.css';

function StaffTile({ member, onOpen, onMenu }: { member: StaffEntry; onOpen: () => void; onMenu: (e: MouseEvent) => void }) {
  return (
    <button
      type="button"
      className="staff-tile"
      data-testid={`staff-${member.id}`}
      onClick={onOpen}
      onContextMenu={(e) => {
        e.preventDefault();
        onMenu(e);
      }}
    >
      <span className={`staff-tile__dot${member.onlineStatus === 'online' ? ' is-online' : ''}`} />
      <PersonAvatar avatar={member.avatar} name={member.username} size={64} />
      <span className="staff-tile__name">{member.username}</span>
    </button>
  );
}

function StaffCard({ member, onClose, onConsult }: { member: StaffEntry; onClose: () => void; onConsult: () => void }) {
  useEscapeLayer(onClose);
  const human = member.memberType === 'human';
  const online = member.onlineStatus === 'online';
  return createPortal(
    <div
      className="community-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div className="staff-card community-panel" role="dialog" aria-modal="true" aria-label={member.username} data-testid="staff-card">
        <button type="button" className="tdr-icon-btn staff-card__close" aria-label="关闭" title="关闭" onClick={onClose}>
          <X size={18} />
        </button>
        <span className="staff-card__picture">
          <PersonAvatar avatar={member.avatar} name={member.username} size={96} />
          <span className={`staff-tile__dot staff-card__dot${online ? ' is-online' : ''}`} />
        </span>
        <h3 className="staff-card__name">{member.username}</h3>
        <span className={`staff-card__badge${human ? ' is-human' : ''}`}>
          {human ? <User size={13} /> : <Bot size={13} />}
          {human ? '人工客服' : '机器人客服'}
        </span>
        <span className={`staff-card__presence${online ? ' is-online' : ''}`}>{online ? '● 在线' : '○ 离线'}</span>
        <button type="button" className="tdr-btn tdr-btn--primary staff-card__consult" data-testid="staff-consult" onClick={onConsult}>
          <Headphones size={15} />
          咨询客服
        </button>
      </div>
    </div>,
    document.body,
  );
}

function Group({ icon, title, members, children }: { icon: ReactNode; title: string; members: StaffEntry[]; children: (m: StaffEntry) => ReactNode }) {
  if (members.length === 0) return null;
  return (
    <section className="staff-group">
      <h4 className="staff-group__title">
        {icon}
        {title}
      </h4>
      <div className="staff-group__tiles">{members.map(children)}</div>
    </section>
  );
}

export function ServiceTeamPage() {
  const team = useServiceTeam();
  const [menu, setMenu] = useState<{ x: number; y: number; member: StaffEntry } | null>(null);
  const [card, setCard] = useState<StaffEntry | null>(null);

  const startConsult = (member: StaffEntry) => {
    void consult(member).then((acted) => {
      if (!acted) return;
      setCard(null);
      setMenu(null);
    });
  };
  const tile = (m: StaffEntry) => (
    <StaffTile key={m.id} member={m} onOpen={() => setCard(m)} onMenu={(e) => setMenu({ x: e.clientX, y: e.clientY, member: m })} />
  );

  let body: ReactNode;
  if (team.loading) {
    body = (
      <div className="staff-empty">
        <Loader2 size={28} className="staff-spin" />
      </div>
    );
  } else if (team.bots.length === 0 && team.humans.length === 0) {
    body = (
      <div className="staff-empty" data-testid="staff-empty">
        <Headphones size={64} className="staff-empty__icon" />
        <span className="staff-empty__title">暂无客服在线</span>
        <span>请稍后再来</span>
      </div>
    );
  } else {
    body = (
      <>
        <Group icon={<Bot size={16} />} title="机器人客服" members={team.bots}>
          {tile}
        </Group>
        <Group icon={<User size={16} className="staff-group__human" />} title="人工客服" members={team.humans}>
          {tile}
        </Group>
      </>
    );
  }

  return (
    <div className="service-team" data-testid="service-team">
      <header className="service-team__head">
        <h3 className="service-team__title">
          <Headphones size={20} />
          汐朵客服团队
        </h3>
        <p className="service-team__line">有问题随时找我们，可以帮你解决各种使用及技术问题。</p>
      </header>
      {body}
      {menu ? (
        <ContextMenu x={menu.x} y={menu.y} onClose={() => setMenu(null)}>
          <ContextMenuItem onClick={() => startConsult(menu.member)}>
            <Headphones size={16} />
            <span>咨询客服</span>
          </ContextMenuItem>
        </ContextMenu>
      ) : null}
      {card ? <StaffCard member={card} onClose={() => setCard(null)} onConsult={() => startConsult(card)} /> : null}
    </div>
  );
}
