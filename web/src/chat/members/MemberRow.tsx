// One member of the column: avatar with presence dot, name in the group's colour, bot icon and level.
import type { MouseEvent } from 'react';
import { Bot } from 'lucide-react';
import { memberNameColor, PERMISSION_LEVEL_ICONS, PERMISSION_LEVEL_LABELS, type PermissionLevel } from '../../community';
import { absoluteAvatarUrl } from '../../frame';
import { onRightClick } from '../../shared';
import type { MemberEntry } from '../../store';
import { isBot, MISSING_ACCOUNT } from './memberEntries';

export const STATUS_DOT_COLORS: Record<string, string> = {
  online: '#23a55a',
  busy: '#f23f43',
  idle: '#f0b232',
  invisible: '#80848e',
  offline: '#80848e',
};

export function MemberAvatar({ member, size }: { member: MemberEntry; size: number }) {
  return (
    <span className="member-avatar" style={{ width: size, height: size }}>
      {member.avatar ? (
        <img src={absoluteAvatarUrl(member.avatar)} alt="" draggable={false} />
      ) : isBot(member) ? (
        <Bot size={size * 0.5} />
      ) : (
        <span>{(Array.from(member.name)[0] ?? '?').toUpperCase()}</span>
      )}
    </span>
  );
}

export interface MemberRowProps {
  member: MemberEntry;
  onClick: (member: MemberEntry) => void;
  onCard: (member: MemberEntry, e: MouseEvent) => void;
}

export function MemberRow({ member, onClick, onCard }: MemberRowProps) {
  const missing = member.name === MISSING_ACCOUNT;
  const level = member.permissionLevel as PermissionLevel | undefined;
  return (
    <div
      role="button"
      tabIndex={0}
      className={`member-row${missing ? ' is-missing' : ''}`}
      data-testid={`member-${member.id}`}
      onClick={() => onClick(member)}
      onContextMenu={onRightClick((e) => onCard(member, e))}
    >
      <span className="member-row__avatar">
        <MemberAvatar member={member} size={40} />
        <span className="member-row__dot" style={{ background: STATUS_DOT_COLORS[member.status ?? ''] ?? STATUS_DOT_COLORS.offline }} />
      </span>
      {missing ? (
        <span className="member-row__text">
          <span className="member-row__id">{member.id}</span>
          <span className="member-row__missing">{MISSING_ACCOUNT}</span>
        </span>
      ) : (
        <span className="member-row__name" style={{ color: memberNameColor(member.identityGroupColor, member.status !== 'offline') }}>
          {member.name}
        </span>
      )}
      {!missing && isBot(member) ? <Bot size={14} className="member-row__bot" aria-label="机器人" /> : null}
      {!missing && level && PERMISSION_LEVEL_ICONS[level] ? (
        <span className="member-row__level" title={PERMISSION_LEVEL_LABELS[level]}>
          {PERMISSION_LEVEL_ICONS[level]}
        </span>
      ) : null}
    </div>
  );
}
