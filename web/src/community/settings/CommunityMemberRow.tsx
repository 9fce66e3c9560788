// One row of the community's member list: avatar with presence (or a bot mark), the name in its
// identity group's colour, the level badge, the id and the join date. Drawn again only when its
// member changes (filtering the list leaves the rows that stay as they are).
import { memo } from 'react';
import { Bot, User } from 'lucide-react';
import { absoluteAvatarUrl } from '../../frame';
import { isBotMember, memberDisplayName, type CommunityMember } from '../members/communityMember';
import { DEFAULT_NAME_COLOR } from '../nameColor';
import { joinDate, memberBadge } from './communityMembers';

export interface CommunityMemberRowProps {
  member: CommunityMember;
  /** The context menu asked for at the pointer. */
  onMenu: (member: CommunityMember, x: number, y: number) => void;
}

const avatarTone = (m: CommunityMember) =>
  isBotMember(m) ? ' is-bot' : m.role === 'owner' ? ' is-owner' : m.role === 'admin' ? ' is-admin' : '';

export const CommunityMemberRow = memo(function CommunityMemberRow({ member, onMenu }: CommunityMemberRowProps) {
  const bot = isBotMember(member);
  const name = memberDisplayName(member);
  const initial = Array.from(name)[0]?.toUpperCase();
  const badge = memberBadge(member);
  const joined = bot ? '' : joinDate(member.joined_at);
  const status = member.online_status === 'online' ? ' is-online' : member.online_status === 'busy' ? ' is-busy' : '';
  return (
    <div
      className="admin-member"
      data-testid={`community-member-${member.user_id}`}
      onContextMenu={(e) => {
        e.preventDefault();
        onMenu(member, e.clientX, e.clientY);
      }}
    >
      <span className={`admin-member__avatar${avatarTone(member)}`}>
        {member.avatar ? (
          <img src={absoluteAvatarUrl(member.avatar)} alt="" />
        ) : bot ? (
          <Bot size={18} />
        ) : initial ? (
          initial
        ) : (
          <User size={18} />
        )}
        {bot ? (
          <span className="admin-member__botmark">
            <Bot size={10} />
          </span>
        ) : (
          <span className={`admin-member__status${status}`} />
        )}
      </span>
      <span className="admin-member__text">
        <span className="admin-member__name">
          <span style={{ color: member.identity_group_color || DEFAULT_NAME_COLOR }}>{name}</span>
          {badge ? <span title={badge.label}>{badge.icon}</span> : null}
        </span>
        <span className="admin-member__sub">
          {member.user_id}
          {joined ? ` · ${joined}` : ''}
        </span>
      </span>
    </div>
  );
});
