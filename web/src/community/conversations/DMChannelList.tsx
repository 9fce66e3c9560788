// The message mode's panel: four action rows (add a friend, manage bots, the service team, start a
// group chat) and one list of the user's direct messages and group chats, newest activity first. It
// hosts the conversation menu, its confirmation, the group creation and the export dialogs.
import { useCallback, useMemo, useState, type MouseEvent, type ReactNode } from 'react';
import { Bot, Headphones, UserPlus, Users } from 'lucide-react';
import { useAppStore, type ConversationEntry } from '../../store';
import { SidebarConfirmDialog } from '../SidebarConfirmDialog';
import type { ExportTarget, PendingConfirm } from '../sidebarTypes';
import { copyText } from '../useSidebarActions';
import { ExportChatDialog } from '../screens';
import { ConversationMenu, type ConversationMenuState } from './ConversationMenu';
import { ConversationRows } from './ConversationRows';
import { openConversation, renameGroup, resetStuckConversation } from './conversationActions';
import { conversationMenuPoint, isGroupOwner, mergeConversations, ownedBySomeoneElse, type ConversationKind } from './conversationOrder';
import { CreateGroupDialog } from './CreateGroupDialog';
import { useCreateGroup } from './useCreateGroup';
import { useGroupAvatars } from './useGroupAvatars';
import './conversations.css';

export interface DMChannelListProps {
  onOpenAddFriend: () => void;
  onOpenBotManager: () => void;
  onOpenCustomerService: () => void;
}

function ActionRow({ icon, label, onClick, testId }: { icon: ReactNode; label: string; onClick: () => void; testId: string }) {
  return (
    <button type="button" className="conversation-action" data-testid={testId} onClick={onClick}>
      <span className="conversation-action__icon">{icon}</span>
      <span>{label}</span>
    </button>
  );
}

export function DMChannelList({ onOpenAddFriend, onOpenBotManager, onOpenCustomerService }: DMChannelListProps) {
  const dms = useAppStore((s) => s.dmChannels);
  const groups = useAppStore((s) => s.groupChannels);
  const current = useAppStore((s) => s.currentChannelId);
  const botStatuses = useAppStore((s) => s.botOnlineStatuses);
  const userId = useAppStore((s) => (s.serverUser ? String(s.serverUser.id) : ''));
  const [menu, setMenu] = useState<ConversationMenuState | null>(null);
  const [pendingConfirm, setPendingConfirm] = useState<PendingConfirm | null>(null);
  const [exportTarget, setExportTarget] = useState<ExportTarget | null>(null);
  const createGroup = useCreateGroup();
  const groupAvatars = useGroupAvatars(groups);
  const items = useMemo(() => mergeConversations(groups, dms), [groups, dms]);

  const onOpen = useCallback((id: string, kind: ConversationKind) => void openConversation(id, kind), []);
  const onMenu = useCallback((e: MouseEvent, entry: ConversationEntry, kind: ConversationKind) => {
    setMenu({ ...conversationMenuPoint(e.clientX, e.clientY, kind, window.innerWidth, window.innerHeight), entry, kind });
  }, []);

  return (
    <div className="conversation-list" data-testid="conversation-list">
      <div className="conversation-actions">
        <ActionRow icon={<UserPlus size={18} />} label="添加好友" testId="dm-add-friend" onClick={onOpenAddFriend} />
        <ActionRow icon={<Bot size={18} />} label="管理机器人" testId="dm-manage-bots" onClick={onOpenBotManager} />
        <ActionRow icon={<Headphones size={18} />} label="客服团队" testId="dm-support" onClick={onOpenCustomerService} />
        <ActionRow icon={<Users size={18} />} label="发起群聊" testId="dm-create-group" onClick={createGroup.show} />
      </div>
      {items.length === 0 ? (
        <div className="sidebar-empty">暂无消息</div>
      ) : (
        <ConversationRows
          items={items}
          currentId={current}
          userId={userId}
          botStatuses={botStatuses}
          groupAvatars={groupAvatars}
          onOpen={onOpen}
          onMenu={onMenu}
        />
      )}

      {menu ? (
        <ConversationMenu
          menu={menu}
          userId={userId}
          owner={menu.kind === 'group' && isGroupOwner(menu.entry.id, userId)}
          crown={ownedBySomeoneElse(menu.entry, userId)}
          onClose={() => setMenu(null)}
          copyId={(id) => void copyText(id)}
          exportChat={setExportTarget}
          rename={(id, name) => void renameGroup(id, name)}
          resetStuck={(id) => void resetStuckConversation(id)}
          confirm={setPendingConfirm}
        />
      ) : null}
      {pendingConfirm ? (
        <SidebarConfirmDialog request={pendingConfirm} onCancel={() => setPendingConfirm(null)} onDone={() => setPendingConfirm(null)} />
      ) : null}
      <CreateGroupDialog state={createGroup} />
      {exportTarget ? (
        <ExportChatDialog channelId={exportTarget.channelId} channelName={exportTarget.channelName} onClose={() => setExportTarget(null)} />
      ) : null}
    </div>
  );
}
