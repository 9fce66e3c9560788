// Stand-ins for the dialogs and lists that the sidebar opens but other parts of the community client
// provide (structure dialogs, community and channel settings, add members, add friend, chat export,
// the conversation list). Each says plainly that its feature is not available yet; ./slots.ts is
// where the real ones replace them.
import { MessageCircle, Users } from 'lucide-react';
import { ModalShell } from '../frame';
import { useAppStore, type Community } from '../store';
import type { PendingConfirm, SidebarDialog } from './sidebarTypes';

function PendingFeature({ title, onClose }: { title: string; onClose: () => void }) {
  return (
    <ModalShell
      isOpen
      onClose={onClose}
      title={title}
      size="sm"
      footer={
        <button type="button" className="tdr-btn tdr-btn--primary" onClick={onClose}>
          知道了
        </button>
      }
    >
      <p className="pending-feature" data-testid="pending-feature">
        此功能即将推出，敬请期待。
      </p>
    </ModalShell>
  );
}

const STRUCTURE_TITLES: Record<string, string> = {
  addCommunity: '创建或加入社团',
  addCategory: '添加分类',
  addChannel: '添加频道',
  changeCategory: '关联分类',
  rename: '重命名',
  delete: '删除',
};

export interface StructureDialogsProps {
  dialog: SidebarDialog | null;
  community: Community | null;
  onClose: () => void;
  /** The sidebar's confirmation dialog, for the deletions. */
  confirm: (request: PendingConfirm) => void;
}

export function StructureDialogsPlaceholder({ dialog, onClose }: StructureDialogsProps) {
  const title = dialog ? STRUCTURE_TITLES[dialog.type] : undefined;
  return title ? <PendingFeature title={title} onClose={onClose} /> : null;
}

export interface CommunitySettingsDialogProps {
  isOpen: boolean;
  serverId: string;
  onClose: () => void;
}

export function CommunitySettingsPlaceholder({ isOpen, onClose }: CommunitySettingsDialogProps) {
  return isOpen ? <PendingFeature title="社团设置" onClose={onClose} /> : null;
}

export interface ChannelSettingsDialogProps {
  isOpen: boolean;
  serverId: string;
  channelId: string;
  channelName: string;
  onClose: () => void;
}

export function ChannelSettingsPlaceholder({ isOpen, channelName, onClose }: ChannelSettingsDialogProps) {
  return isOpen ? <PendingFeature title={channelName ? `频道设置 · ${channelName}` : '频道设置'} onClose={onClose} /> : null;
}

export interface AddFriendDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

export function AddFriendPlaceholder({ isOpen, onClose }: AddFriendDialogProps) {
  return isOpen ? <PendingFeature title="添加好友" onClose={onClose} /> : null;
}

export interface ExportChatDialogProps {
  channelId: string;
  channelName: string;
  onClose: () => void;
}

export function ExportChatPlaceholder({ onClose }: ExportChatDialogProps) {
  return <PendingFeature title="导出聊天记录" onClose={onClose} />;
}

export interface AddChannelMembersDialogProps {
  isOpen: boolean;
  channelId: string;
  channelName: string;
  onClose: () => void;
  onSuccess: () => void;
}

export function AddChannelMembersPlaceholder({ isOpen, onClose }: AddChannelMembersDialogProps) {
  return isOpen ? <PendingFeature title="添加成员" onClose={onClose} /> : null;
}

export interface DMChannelListProps {
  onOpenAddFriend: () => void;
  onOpenBotManager: () => void;
  onOpenCustomerService: () => void;
}

/** The conversations by name, newest first; a click opens one. */
export function DMChannelListPlaceholder(_props: DMChannelListProps) {
  const dms = useAppStore((s) => s.dmChannels);
  const groups = useAppStore((s) => s.groupChannels);
  const current = useAppStore((s) => s.currentChannelId);
  const open = useAppStore((s) => s.setCurrentChannel);
  const all = [...dms, ...groups].sort((a, b) => (b.lastMessageAt ?? 0) - (a.lastMessageAt ?? 0));
  if (all.length === 0) return <div className="sidebar-empty">还没有会话</div>;
  return (
    <div className="conversation-stub" data-testid="conversation-list">
      {all.map((c) => (
        <button
          key={c.id}
          type="button"
          className={`conversation-stub__row${c.id === current ? ' is-active' : ''}`}
          onClick={() => open(c.id)}
        >
          {groups.includes(c) ? <Users size={16} /> : <MessageCircle size={16} />}
          <span>{c.friendName}</span>
        </button>
      ))}
    </div>
  );
}
