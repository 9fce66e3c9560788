// The section "社团成员": counters, the owner's invite and add-bot buttons, search, the members in
// order, and per member a menu of the actions the user's level allows. The list follows the search
// once the field's text has been still after its paint (AdminSearchField), so a keypress shows in
// the field at once.
import { useMemo } from 'react';
import { Bot, UserPlus, Users } from 'lucide-react';
import { ConfirmPanel } from '../../frame';
import { AdminMemberList } from '../AdminMemberList';
import { AdminSearchField } from '../AdminSearchField';
import { memberMenuGates, type CommunitySettingsGates } from '../adminGates';
import { ChangeIdentityGroupDialog } from '../members/ChangeIdentityGroupDialog';
import { ChangePermissionDialog } from '../members/ChangePermissionDialog';
import { memberDisplayName } from '../members/communityMember';
import { JoinChannelsDialog } from '../members/JoinChannelsDialog';
import { AddBotsDialog } from './AddBotsDialog';
import { CommunityMemberRow } from './CommunityMemberRow';
import { matchingMembers, memberCounts, orderedMembers } from './communityMembers';
import { InviteDialog } from './InviteDialog';
import { MemberCounters } from './MemberCounters';
import { MemberMenu } from './MemberMenu';
import { useAddBots } from './useAddBots';
import type { useCommunityMembers } from './useCommunityMembers';
import { useInvite } from './useInvite';
import { useMemberMenu } from './useMemberMenu';

export interface MembersSectionProps {
  serverId: string;
  members: ReturnType<typeof useCommunityMembers>;
  gates: CommunitySettingsGates;
  userId: string;
}

export function MembersSection({ serverId, members, gates, userId }: MembersSectionProps) {
  const reload = () => void members.load();
  const invite = useInvite(serverId, reload);
  const addBots = useAddBots(serverId, reload);
  const menu = useMemberMenu();
  const counts = useMemo(() => memberCounts(members.members), [members.members]);
  const ordered = useMemo(() => orderedMembers(members.members), [members.members]);
  const search = members.search;
  const shown = useMemo(() => matchingMembers(ordered, search), [ordered, search]);
  const dialog = menu.dialog;
  const dialogProps = dialog ? { member: dialog.member, guildId: serverId, x: dialog.x, y: dialog.y, onClose: menu.closeDialog, onDone: reload } : null;

  return (
    <section data-testid="community-members">
      <header className="admin-section__head">
        <h3 className="admin-section__title">社团成员</h3>
        {gates.isOwner ? (
          <div className="admin-toolbar">
            <button type="button" className="tdr-btn tdr-btn--secondary" onClick={addBots.show} data-testid="open-add-bots">
              <Bot size={16} />
              添加机器人
            </button>
            <button type="button" className="tdr-btn tdr-btn--primary" onClick={invite.show} data-testid="open-invite">
              <UserPlus size={16} />
              邀请成员
            </button>
          </div>
        ) : null}
      </header>
      <MemberCounters {...counts} testId="member-counters" />
      <AdminSearchField value={members.search} onChange={members.setSearch} placeholder="搜索成员..." testId="community-member-search" />
      {members.error ? (
        <div className="admin-failure" role="alert">
          <strong>加载失败</strong>
          <span>{members.error}</span>
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={reload}>
            重试
          </button>
        </div>
      ) : members.loading && members.members.length === 0 ? (
        <div className="admin-spinner" aria-label="加载中" />
      ) : shown.length === 0 ? (
        <div className="admin-empty">
          <Users size={28} />
          <strong>{search ? '未找到' : '暂无成员'}</strong>
        </div>
      ) : (
        <AdminMemberList
          items={shown}
          keyOf={(m) => m.user_id}
          row={(m) => <CommunityMemberRow member={m} onMenu={menu.open} />}
          testId="community-member-list"
        />
      )}

      {menu.menu ? (
        <MemberMenu
          member={menu.menu.member}
          gates={memberMenuGates(gates.operator, menu.menu.member, menu.menu.member.user_id === userId)}
          x={menu.menu.x}
          y={menu.menu.y}
          onChoose={menu.choose}
          onClose={menu.close}
        />
      ) : null}
      {dialog && dialogProps && dialog.kind === 'addChannel' ? <JoinChannelsDialog {...dialogProps} /> : null}
      {dialog && dialogProps && dialog.kind === 'identityGroup' ? <ChangeIdentityGroupDialog {...dialogProps} /> : null}
      {dialog && dialogProps && dialog.kind === 'permission' ? <ChangePermissionDialog {...dialogProps} operatorLevel={gates.operator} /> : null}
      {menu.removing ? (
        <ConfirmPanel
          title="确认移出成员"
          message={`确定要将 ${memberDisplayName(menu.removing)} 移出本社团吗？此操作不可逆。`}
          confirmText={members.removingId ? '移除中...' : '确认移除'}
          danger
          busy={members.removingId === menu.removing.user_id}
          onCancel={menu.closeRemoval}
          onConfirm={() => {
            const who = menu.removing;
            if (who) void members.remove(who).finally(menu.closeRemoval);
          }}
          testId="remove-member-confirm"
        />
      ) : null}
      {invite.open ? <InviteDialog invite={invite} /> : null}
      {addBots.open ? <AddBotsDialog add={addBots} /> : null}
    </section>
  );
}
