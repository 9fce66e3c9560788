// The tab "频道成员": counters, search, the members grouped by identity group, and the member card
// on a context click (its removals and changes reload the list; it shows no notice here). The list
// follows the search once the field's text has been still after its paint (AdminSearchField), so a
// keypress shows in the field at once; a row is drawn again only when its member changes.
import { memo, useCallback, useMemo, useState } from 'react';
import { Bot, Users } from 'lucide-react';
import { absoluteAvatarUrl } from '../../frame';
import { AdminMemberList } from '../AdminMemberList';
import { AdminSearchField } from '../AdminSearchField';
import type { MemberEntry } from '../../store';
import { PERMISSION_LEVEL_ICONS, PERMISSION_LEVEL_LABELS, asPermissionLevel } from '../levels';
import { MemberCard } from '../members/MemberCard';
import type { MemberCardFeedback } from '../members/memberCardFeedback';
import { DEFAULT_NAME_COLOR } from '../nameColor';
import { MemberCounters } from '../settings/MemberCounters';
import { channelMemberCounts, channelMemberLineKey, channelMemberLines, groupChannelMembers, type ChannelMemberLine } from './channelMembers';
import type { useChannelMembers } from './useChannelMembers';

const RELOADING: readonly MemberCardFeedback['type'][] = ['removedChannel', 'identityGroupChanged', 'permissionChanged'];

const MemberRow = memo(function MemberRow({ member, onCard }: { member: MemberEntry; onCard: (member: MemberEntry, x: number, y: number) => void }) {
  const bot = member.memberType === 'bot';
  const level = asPermissionLevel(member.permissionLevel);
  const initial = Array.from(member.name)[0]?.toUpperCase() ?? '?';
  return (
    <div
      className="admin-member"
      data-testid={`channel-member-${member.id}`}
      onContextMenu={(e) => {
        e.preventDefault();
        onCard(member, e.clientX, e.clientY);
      }}
    >
      <span className={`admin-member__avatar${bot ? ' is-bot' : ''}`}>
        {member.avatar ? <img src={absoluteAvatarUrl(member.avatar)} alt="" /> : bot ? <Bot size={18} /> : initial}
        <span className={`admin-member__status${member.status === 'online' ? ' is-online' : ''}`} />
      </span>
      <span className="admin-member__text">
        <span className="admin-member__name">
          <span style={{ color: member.identityGroupColor || DEFAULT_NAME_COLOR }}>{member.name}</span>
          {bot ? <Bot size={14} className="admin-member__bot" /> : null}
          {level === 5 ? (
            <span title="团主">👑</span>
          ) : level ? (
            <span title={PERMISSION_LEVEL_LABELS[level]}>{PERMISSION_LEVEL_ICONS[level]}</span>
          ) : null}
        </span>
        <span className="admin-member__sub">{member.id}</span>
      </span>
    </div>
  );
});

export interface ChannelMembersTabProps {
  channelId: string;
  members: ReturnType<typeof useChannelMembers>;
}

export function ChannelMembersTab({ channelId, members }: ChannelMembersTabProps) {
  const [card, setCard] = useState<{ member: MemberEntry; x: number; y: number } | null>(null);
  const counts = useMemo(() => channelMemberCounts(members.members), [members.members]);
  const search = members.search;
  const lines = useMemo(() => channelMemberLines(groupChannelMembers(members.members, search)), [members.members, search]);
  const shownCount = useMemo(() => lines.filter((l) => l.kind === 'member').length, [lines]);
  const onCard = useCallback((member: MemberEntry, x: number, y: number) => setCard({ member, x, y }), []);
  const row = (line: ChannelMemberLine) =>
    line.kind === 'member' ? (
      <MemberRow member={line.member} onCard={onCard} />
    ) : (
      <div className="admin-group-heading" style={{ color: line.color }}>
        {line.name}
      </div>
    );
  const onFeedback = (f: MemberCardFeedback) => {
    if (RELOADING.includes(f.type)) void members.load();
  };

  return (
    <section data-testid="channel-members">
      <MemberCounters {...counts} />
      <AdminSearchField value={members.search} onChange={members.setSearch} placeholder="搜索成员" testId="channel-member-search" />
      {members.loading && members.members.length === 0 ? (
        <div className="admin-spinner" aria-label="加载中" />
      ) : lines.length === 0 ? (
        <div className="admin-empty">
          <Users size={28} />
          <strong>{search ? '未找到' : '暂无成员'}</strong>
        </div>
      ) : (
        <AdminMemberList items={lines} keyOf={channelMemberLineKey} row={row} count={shownCount} testId="channel-member-list" />
      )}
      {card ? (
        <MemberCard x={card.x} y={card.y} member={card.member} channelId={channelId} onClose={() => setCard(null)} onFeedback={onFeedback} />
      ) : null}
    </section>
  );
}
