// Stand-in for the member card, which another part of the community client provides: it shows who
// was clicked and says that the member actions are not available yet. ./slots.ts is where the real
// card replaces it; the props are the contract.
import { createPortal } from 'react-dom';
import { PERMISSION_LEVEL_ICONS, PERMISSION_LEVEL_LABELS, type PermissionLevel } from '../community';
import type { MemberEntry } from '../store';
import type { MemberCardFeedback } from './members/feedback';

export interface MemberCardProps {
  x: number;
  y: number;
  member: MemberEntry;
  onClose: () => void;
  onFeedback: (feedback: MemberCardFeedback) => void;
  /** The channel whose member list opened the card; the open channel when absent. */
  channelId?: string;
}

export function MemberCardPlaceholder({ x, y, member }: MemberCardProps) {
  const level = member.permissionLevel as PermissionLevel | undefined;
  const left = Math.max(8, Math.min(x, window.innerWidth - 248));
  const top = Math.max(8, Math.min(y, window.innerHeight - 140));
  return createPortal(
    <div className="member-card-stub" style={{ left, top }} data-testid="member-card">
      <div className="member-card-stub__name">
        {member.name}
        {level ? <span title={PERMISSION_LEVEL_LABELS[level]}> {PERMISSION_LEVEL_ICONS[level]}</span> : null}
      </div>
      <div className="member-card-stub__id">ID {member.id}</div>
      <div className="member-card-stub__note">成员操作即将推出</div>
    </div>,
    document.body,
  );
}
