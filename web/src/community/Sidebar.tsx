// The left-hand column: community rail, channel panel (tree or conversations) and the bottom bar,
// with the menus, the confirmation and the dialogs they open.
import { useCallback, useState, type MouseEvent } from 'react';
import { useAppStore } from '../store';
import { buildDisplayList, findNodeName } from './channelList';
import { ChannelTree } from './ChannelTree';
import { CommunityRail } from './CommunityRail';
import { onRightClick } from '../shared';
import { communityLevel } from './levels';
import { railMenuPoint } from './menuPoint';
import { SidebarBottomBar } from './SidebarBottomBar';
import { SidebarConfirmDialog } from './SidebarConfirmDialog';
import { SidebarMenus } from './SidebarMenus';
import type { ExportTarget, PendingConfirm, SidebarDialog, SidebarMenu } from './sidebarTypes';
import {
  AddChannelMembersDialog,
  AddFriendDialog,
  ChannelSettingsDialog,
  CommunitySettingsDialog,
  DMChannelList,
  ExportChatDialog,
  StructureDialogs,
} from './slots';
import { useChannelBotRules } from './useChannelBotRules';
import { useChannelDrag } from './useChannelDrag';
import { useConversationLoading } from './conversations/useConversationLoading';
import { useCommunityDrag } from './useCommunityDrag';
import { useOpenChannel } from './useOpenChannel';
import { useSidebarActions } from './useSidebarActions';
import './sidebar.css';

const CLOSED_MEMBERS_MODAL = { open: false, channelId: '', channelName: '' };

export function Sidebar() {
  const servers = useAppStore((s) => s.servers);
  const currentServerId = useAppStore((s) => s.currentServerId);
  const currentChannelId = useAppStore((s) => s.currentChannelId);
  const viewMode = useAppStore((s) => s.viewMode);
  const dmMode = useAppStore((s) => s.dmMode);
  const collapsed = useAppStore((s) => s.collapsedCategories);
  const unreadCounts = useAppStore((s) => s.channelUnreadCounts);
  const user = useAppStore((s) => s.serverUser);
  const userStatus = useAppStore((s) => s.userStatus);
  const settingsOpen = useAppStore((s) => s.userSettingsOpen);
  const addMembersModal = useAppStore((s) => s.addMembersModal);
  const store = useAppStore.getState;

  const [dialog, setDialog] = useState<SidebarDialog | null>(null);
  const [menu, setMenu] = useState<SidebarMenu | null>(null);
  const [pendingConfirm, setPendingConfirm] = useState<PendingConfirm | null>(null);
  const [exportTarget, setExportTarget] = useState<ExportTarget | null>(null);

  useChannelBotRules();
  useConversationLoading();
  const openChannel = useOpenChannel();
  const communityDrag = useCommunityDrag();
  const channelDrag = useChannelDrag();
  const actions = useSidebarActions();

  const community = servers.find((c) => c.id === currentServerId) ?? null;
  const level = communityLevel(community);
  const rows = viewMode === 'channels' && community ? buildDisplayList(community.channels) : [];
  const openMenu = (e: MouseEvent, id: string, type: SidebarMenu['type']) => setMenu({ x: e.clientX, y: e.clientY, id, type });
  const closeDialog = () => setDialog(null);
  // A structure dialog that closes also closes the menu it was opened from.
  const closeStructureDialog = useCallback(() => {
    setDialog(null);
    setMenu(null);
  }, []);

  return (
    <aside className={`sidebar${dmMode ? ' sidebar--messages' : ''}`} aria-label="侧边栏" data-testid="sidebar">
      <div className="sidebar__top">
        {dmMode ? null : (
          <CommunityRail
            servers={servers}
            currentServerId={currentServerId}
            drag={communityDrag}
            onSelect={(id) => store().setCurrentServer(id)}
            onMenu={(e, id) => {
              const point = railMenuPoint(e.clientX, e.clientY, window.innerWidth, window.innerHeight);
              store().setCurrentServer(id);
              setMenu({ ...point, id, type: 'server' });
            }}
            onAdd={() => setDialog({ type: 'addCommunity' })}
          />
        )}
        <div className="sidebar__panel">
          <button
            type="button"
            className="sidebar__header"
            data-testid="sidebar-header"
            onClick={() => setDialog({ type: 'serverSettings' })}
            onContextMenu={onRightClick((e) => openMenu(e, currentServerId ?? '', 'server'))}
          >
            <span>{dmMode ? '消息' : (community?.name ?? '')}</span>
          </button>
          <div className="sidebar__body tdr-scroll">
            {dmMode ? (
              <DMChannelList
                onOpenAddFriend={() => setDialog({ type: 'addFriend' })}
                onOpenBotManager={() => store().setUserSettingsOpen(true, 'bots')}
                onOpenCustomerService={() => store().setUserSettingsOpen(true, 'support')}
              />
            ) : (
              <ChannelTree
                rows={rows}
                currentChannelId={currentChannelId}
                collapsed={collapsed}
                unreadCounts={unreadCounts}
                drag={channelDrag}
                onOpen={openChannel}
                onToggleCategory={(id) => store().toggleCategoryCollapse(id)}
                onSettings={(id) => setDialog({ type: 'channelSettings', channelId: id })}
                onMenu={openMenu}
              />
            )}
          </div>
        </div>
      </div>
      <SidebarBottomBar
        dmMode={dmMode}
        settingsOpen={settingsOpen}
        user={user}
        userStatus={userStatus}
        onCommunities={actions.showCommunityView}
        onMessages={actions.toggleMessageView}
        onSettings={() => store().setUserSettingsOpen(true)}
        onUserMenu={(e) => openMenu(e, user ? String(user.id) : '', 'user')}
      />

      {menu ? (
        <SidebarMenus
          menu={menu}
          community={community}
          level={level}
          user={user}
          onClose={() => setMenu(null)}
          openDialog={setDialog}
          confirm={setPendingConfirm}
          exportChat={setExportTarget}
        />
      ) : null}
      {pendingConfirm ? (
        <SidebarConfirmDialog
          request={pendingConfirm}
          onCancel={() => setPendingConfirm(null)}
          onDone={() => setPendingConfirm(null)}
        />
      ) : null}
      <StructureDialogs dialog={dialog} community={community} onClose={closeStructureDialog} confirm={setPendingConfirm} />
      <CommunitySettingsDialog isOpen={dialog?.type === 'serverSettings'} serverId={currentServerId ?? ''} onClose={closeDialog} />
      <ChannelSettingsDialog
        isOpen={dialog?.type === 'channelSettings'}
        serverId={currentServerId ?? ''}
        channelId={dialog?.type === 'channelSettings' ? (dialog.channelId ?? '') : ''}
        channelName={dialog?.type === 'channelSettings' ? findNodeName(community, dialog.channelId) : ''}
        onClose={closeDialog}
      />
      <AddFriendDialog isOpen={dialog?.type === 'addFriend'} onClose={closeDialog} />
      {exportTarget ? (
        <ExportChatDialog
          channelId={exportTarget.channelId}
          channelName={exportTarget.channelName}
          onClose={() => setExportTarget(null)}
        />
      ) : null}
      <AddChannelMembersDialog
        isOpen={addMembersModal.open}
        channelId={addMembersModal.channelId}
        channelName={addMembersModal.channelName}
        onClose={() => store().setAddMembersModal(CLOSED_MEMBERS_MODAL)}
        onSuccess={() => store().refreshMembers()}
      />
    </aside>
  );
}
