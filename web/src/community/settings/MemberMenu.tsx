// The member menu of the community settings: who it is, then the actions the user's level allows.
import { ContextMenu, ContextMenuItem, ContextMenuSeparator } from '../../frame';
import type { MemberMenuGates } from '../adminGates';
import { memberDisplayName, type CommunityMember } from '../members/communityMember';

export type MemberMenuChoice = 'addChannel' | 'identityGroup' | 'permission' | 'copy' | 'remove';

export interface MemberMenuProps {
  member: CommunityMember;
  gates: MemberMenuGates;
  x: number;
  y: number;
  onChoose: (choice: MemberMenuChoice) => void;
  onClose: () => void;
}

export function MemberMenu({ member, gates, x, y, onChoose, onClose }: MemberMenuProps) {
  const item = (choice: MemberMenuChoice, label: string, danger = false) => (
    <ContextMenuItem danger={danger} onClick={() => onChoose(choice)}>
      <span data-testid={`member-menu-${choice}`}>{label}</span>
    </ContextMenuItem>
  );
  return (
    <ContextMenu x={Math.min(x, window.innerWidth - 180)} y={Math.min(y, window.innerHeight - 250)} onClose={onClose}>
      <div className="admin-menu-head" data-testid="member-menu">
        <strong>{memberDisplayName(member)}</strong>
        <span>{member.user_id}</span>
      </div>
      {gates.joinChannels ? item('addChannel', '加入频道') : null}
      {gates.changeIdentityGroup ? item('identityGroup', '更改身份组') : null}
      {gates.changePermission ? item('permission', '更改权限') : null}
      {item('copy', '复制成员ID')}
      {gates.remove ? (
        <>
          <ContextMenuSeparator />
          {item('remove', '移出社团', true)}
        </>
      ) : null}
    </ContextMenu>
  );
}
