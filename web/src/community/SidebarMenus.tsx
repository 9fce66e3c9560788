// The sidebar's four context menus (community, category, channel, user). Entries the user's level
// does not allow are shown greyed.
import type { ReactNode } from 'react';
import {
  Copy,
  Download,
  Folder,
  FolderPlus,
  Hash,
  Link2,
  LogOut,
  Pencil,
  Settings,
  SquarePlus,
  Trash2,
  UserPlus,
  Users,
} from 'lucide-react';
import { absoluteAvatarUrl, ContextMenu, ContextMenuItem, ContextMenuSeparator } from '../frame';
import { useAppStore, type Community, type ServerUser } from '../store';
import { categoryOf, findNode, findNodeName } from './channelList';
import { initialOf } from './CommunityRail';
import { canManageStructure, canSendMessages, isAdminLevel, isOwnerLevel, type PermissionLevel } from './levels';
import type { ExportTarget, PendingConfirm, SidebarDialog, SidebarMenu } from './sidebarTypes';
import { dissolveCommunity, leaveCommunity, useSidebarActions } from './useSidebarActions';

export interface SidebarMenusProps {
  menu: SidebarMenu;
  community: Community | null;
  level: PermissionLevel;
  user: ServerUser | null;
  onClose: () => void;
  openDialog: (dialog: SidebarDialog) => void;
  confirm: (request: PendingConfirm) => void;
  exportChat: (target: ExportTarget) => void;
}

function MenuHeader({ picture, name, id }: { picture: ReactNode; name: string; id?: string }) {
  return (
    <div className="sidebar-menu__header">
      <span className="sidebar-menu__picture">{picture}</span>
      <span className="sidebar-menu__text">
        <span className="sidebar-menu__name">{name}</span>
        {id ? <span className="sidebar-menu__id">{id}</span> : null}
      </span>
    </div>
  );
}

function Item({ icon, label, onClick, disabled, danger }: { icon: ReactNode; label: string; onClick: () => void; disabled?: boolean; danger?: boolean }) {
  return (
    <ContextMenuItem onClick={onClick} disabled={disabled} danger={danger}>
      {icon}
      <span>{label}</span>
    </ContextMenuItem>
  );
}

export function SidebarMenus(props: SidebarMenusProps) {
  const { menu, community, level, user, onClose, openDialog, confirm } = props;
  const actions = useSidebarActions();
  const setAddMembersModal = useAppStore((s) => s.setAddMembersModal);
  const setUserSettingsOpen = useAppStore((s) => s.setUserSettingsOpen);
  const structure = canManageStructure(level);
  const admin = isAdminLevel(level);
  const then = (fn: () => void) => () => {
    fn();
    onClose();
  };
  let body: ReactNode;

  if (menu.type === 'server') {
    const name = community?.name ?? '';
    body = (
      <>
        <MenuHeader
          picture={community?.icon ? <img src={absoluteAvatarUrl(community.icon)} alt="" /> : initialOf(community?.name, 'S')}
          name={community?.name || '社团'}
          id={menu.id}
        />
        <ContextMenuSeparator />
        <Item icon={<Settings size={16} />} label="社团设置" disabled={!structure} onClick={then(() => community && openDialog({ type: 'serverSettings' }))} />
        <Item icon={<UserPlus size={16} />} label="邀请好友" disabled={!canSendMessages(level)} onClick={then(actions.inviteFriends)} />
        <Item icon={<FolderPlus size={16} />} label="添加分类" disabled={!structure} onClick={then(() => openDialog({ type: 'addCategory' }))} />
        <Item icon={<SquarePlus size={16} />} label="添加频道" disabled={!structure} onClick={then(() => openDialog({ type: 'addChannel', categoryId: '' }))} />
        <Item icon={<Copy size={16} />} label="复制社团ID" onClick={then(() => actions.copyText(menu.id))} />
        <ContextMenuSeparator />
        {isOwnerLevel(level) ? (
          <Item
            icon={<Trash2 size={16} />}
            label="解散社团"
            danger
            onClick={() =>
              community &&
              confirm({
                title: '确认解散社团',
                message: `确定要解散 "${name}" 吗？此操作不可逆！`,
                confirmText: '解散',
                onConfirm: async () => {
                  const ok = await dissolveCommunity(community);
                  if (ok) onClose();
                  return ok;
                },
              })
            }
          />
        ) : (
          <Item
            icon={<LogOut size={16} />}
            label="退出社团"
            danger
            onClick={() =>
              community &&
              user &&
              confirm({
                title: '确认退出社团',
                message: `确定要退出 "${name}" 吗？`,
                confirmText: '退出',
                onConfirm: async () => {
                  const ok = await leaveCommunity(community, String(user.id));
                  if (ok) onClose();
                  return ok;
                },
              })
            }
          />
        )}
      </>
    );
  } else if (menu.type === 'category') {
    const name = findNodeName(community, menu.id);
    body = (
      <>
        <MenuHeader picture={<Folder size={16} />} name={name || '分类'} id={menu.id} />
        <ContextMenuSeparator />
        <Item icon={<Copy size={16} />} label="复制分类ID" onClick={then(() => actions.copyText(menu.id))} />
        <Item icon={<Pencil size={16} />} label="重命名" disabled={!structure} onClick={() => openDialog({ type: 'rename', channelId: menu.id, channelType: 'category' })} />
        <ContextMenuSeparator />
        <Item icon={<FolderPlus size={16} />} label="添加分类" disabled={!structure} onClick={then(() => openDialog({ type: 'addCategory' }))} />
        <Item icon={<SquarePlus size={16} />} label="添加频道" disabled={!structure} onClick={then(() => openDialog({ type: 'addChannel', categoryId: menu.id }))} />
        <ContextMenuSeparator />
        <Item icon={<Trash2 size={16} />} label="删除" danger disabled={!structure} onClick={() => openDialog({ type: 'delete', channelId: menu.id, channelType: 'category' })} />
      </>
    );
  } else if (menu.type === 'channel') {
    const node = findNode(community, menu.id);
    const name = node?.name ?? '';
    body = (
      <>
        <MenuHeader picture={<Hash size={16} />} name={name || '频道'} id={menu.id} />
        <ContextMenuSeparator />
        <Item icon={<Copy size={16} />} label="复制频道ID" onClick={then(() => actions.copyText(menu.id))} />
        <Item icon={<Pencil size={16} />} label="重命名" disabled={!structure} onClick={() => openDialog({ type: 'rename', channelId: menu.id, channelType: 'channel' })} />
        <Item icon={<Settings size={16} />} label="频道设置" disabled={!admin} onClick={then(() => openDialog({ type: 'channelSettings', channelId: menu.id }))} />
        <ContextMenuSeparator />
        <Item
          icon={<Users size={16} />}
          label="添加成员"
          disabled={!admin}
          onClick={then(() => setAddMembersModal({ open: true, channelId: menu.id, channelName: name }))}
        />
        <Item icon={<SquarePlus size={16} />} label="添加频道" disabled={!structure} onClick={then(() => openDialog({ type: 'addChannel', categoryId: '' }))} />
        <Item
          icon={<Link2 size={16} />}
          label="关联分类"
          disabled={!structure}
          onClick={then(() => openDialog({ type: 'changeCategory', channelId: menu.id, categoryId: categoryOf(community, menu.id) ?? '' }))}
        />
        <ContextMenuSeparator />
        <Item
          icon={<Download size={16} />}
          label="导出聊天记录"
          disabled={!admin}
          onClick={then(() => props.exportChat({ channelId: menu.id, channelName: name || '聊天记录' }))}
        />
        <ContextMenuSeparator />
        <Item icon={<Trash2 size={16} />} label="删除" danger disabled={!structure} onClick={() => openDialog({ type: 'delete', channelId: menu.id, channelType: 'channel' })} />
      </>
    );
  } else {
    body = (
      <>
        <MenuHeader
          picture={user?.avatar ? <img src={absoluteAvatarUrl(user.avatar)} alt="" /> : initialOf(user?.username, 'U')}
          name={user?.username || '用户'}
          id={user ? String(user.id) : undefined}
        />
        <ContextMenuSeparator />
        <Item icon={<Settings size={16} />} label="用户设置" onClick={then(() => setUserSettingsOpen(true))} />
        <ContextMenuSeparator />
        <Item icon={<LogOut size={16} />} label="退出登录" danger onClick={then(actions.signOut)} />
      </>
    );
  }

  return (
    <ContextMenu x={menu.x} y={menu.y} onClose={onClose}>
      <div className="sidebar-menu" data-testid={`sidebar-menu-${menu.type}`}>
        {body}
      </div>
    </ContextMenu>
  );
}
