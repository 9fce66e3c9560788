// The member column of the open conversation: grouped members with presence, search, add members;
// in a one-to-one direct message the other party's profile.
import { Fragment } from 'react';
import { CircleOff, Plus, Search, X } from 'lucide-react';
import { useAppStore } from '../../store';
import { conversationKind } from '../conversation';
import { MemberCard } from '../slots';
import { DmProfilePanel } from './DmProfilePanel';
import { MemberRow } from './MemberRow';
import { useMemberList, useMemberLoading } from './useMemberList';
import './memberList.css';

export interface MemberListProps {
  onAddMembers?: () => void;
  className?: string;
}

export function MemberList({ onAddMembers, className }: MemberListProps) {
  useMemberLoading();
  const open = useAppStore((s) => s.memberSidebarOpen);
  const channelId = useAppStore((s) => s.currentChannelId);
  const dmMode = useAppStore((s) => s.dmMode);
  const list = useMemberList();
  if (!open) return null;
  if (channelId && conversationKind(channelId, dmMode) === 'dm') return <DmProfilePanel className={className} />;

  const { owner, groups } = list.grouped;
  const width = className ? undefined : { width: 240 };
  return (
    <aside className={`member-column ${className ?? ''}`} style={width} data-testid="member-list">
      <div className="member-column__header">
        <span>成员列表</span>
        <button type="button" className="tdr-icon-btn" title="增加成员" aria-label="增加成员" onClick={() => onAddMembers?.()}>
          <Plus size={16} />
        </button>
      </div>
      <div className="member-column__search">
        <Search size={14} aria-hidden />
        <input value={list.search} placeholder="搜索成员" aria-label="搜索成员" onChange={(e) => list.setSearch(e.target.value)} />
        {list.search ? (
          <button type="button" className="member-column__clear" aria-label="清除" onClick={() => list.setSearch('')}>
            <X size={14} />
          </button>
        ) : null}
      </div>
      <div className="member-column__body tdr-scroll">
        {owner ? <MemberRow member={owner} onClick={list.mention} onCard={(m, e) => list.openCard(m, e.clientX, e.clientY)} /> : null}
        {groups.map((g) => (
          <Fragment key={g.key}>
            <div className="member-group" style={{ color: g.color ?? '#72767D' }}>
              <span className="member-group__line" style={{ background: g.color ?? '#72767D' }} />
              <span className="member-group__name">{g.name}</span>
              <span className="member-group__line" style={{ background: g.color ?? '#72767D' }} />
            </div>
            {g.members.map((m) => (
              <MemberRow key={m.id} member={m} onClick={list.mention} onCard={(mm, e) => list.openCard(mm, e.clientX, e.clientY)} />
            ))}
          </Fragment>
        ))}
        {!owner && groups.length === 0 ? (
          <div className="member-column__empty">
            <CircleOff size={28} />
            {list.search ? '未找到匹配的成员' : '还没有成员，请添加成员'}
          </div>
        ) : null}
      </div>
      {list.notice ? <div className={`member-notice is-${list.notice.tone}`}>{list.notice.text}</div> : null}
      {list.card ? (
        <>
          <div className="member-card-catcher" onClick={list.closeCard} />
          <MemberCard x={list.card.x} y={list.card.y} member={list.card.member} onClose={list.closeCard} onFeedback={list.onFeedback} />
        </>
      ) : null}
    </aside>
  );
}
