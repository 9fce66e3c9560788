// The confirmations of the conversation menu's dangerous entries: texts and what a confirmed action
// does. A failed action keeps its confirmation open (answers false).
import type { ConversationEntry } from '../../store';
import type { PendingConfirm } from '../sidebarTypes';
import {
  blockFriend,
  clearConversation,
  deleteConversation,
  dissolveGroup,
  leaveGroup,
  unfriend,
} from './conversationActions';
import type { ConversationKind } from './conversationOrder';

export function conversationConfirmations(
  entry: ConversationEntry,
  kind: ConversationKind,
  userId: string,
  closeMenu: () => void,
): Record<'dissolve' | 'leave' | 'unfriend' | 'block' | 'clear' | 'remove', PendingConfirm> {
  const name = entry.friendName || (kind === 'dm' ? '未命名' : '');
  const whom = kind === 'group' ? '该群聊' : `与 ${name}`;
  const thenClose = (action: () => Promise<boolean>) => async () => {
    const ok = await action();
    if (ok) closeMenu();
    return ok;
  };
  const needsUser = (action: () => Promise<boolean>) => async () => (userId ? action() : false);
  return {
    dissolve: {
      title: '确认解散群聊',
      message: `确定要解散「${name}」吗？\n解散后所有成员的聊天记录将被清空，群聊将被永久删除。此操作不可逆。`,
      confirmText: '解散',
      onConfirm: thenClose(() => dissolveGroup(entry.id)),
    },
    leave: {
      title: '确认退出群聊',
      message: `确定要退出「${name}」吗？退出后你将不再接收该群聊的消息。`,
      confirmText: '退出',
      onConfirm: thenClose(() => leaveGroup(entry.id)),
    },
    unfriend: {
      title: '确认解除好友',
      message: `确定要解除与 ${name} 的好友关系吗？`,
      confirmText: '解除',
      onConfirm: thenClose(needsUser(() => unfriend(entry))),
    },
    block: {
      title: '确认拉入黑名单',
      message: `确定要将 ${name} 拉入黑名单吗？\n拉入后：\n• 对方无法给你发送消息\n• 对方无法给你发送好友请求\n• 你不会收到对方的任何消息`,
      confirmText: '拉入黑名单',
      onConfirm: thenClose(needsUser(() => blockFriend(userId, entry))),
    },
    clear: {
      title: '确认清空聊天内容',
      message: `确定要清空${whom} 的所有聊天记录吗？此操作不可逆。`,
      confirmText: '清空',
      onConfirm: thenClose(() => clearConversation(entry.id)),
    },
    remove: {
      title: '确认删除会话',
      message: `确定要删除${whom} 的会话吗？\n删除后：\n• 聊天记录将被清空\n• 会话将从列表中移除`,
      confirmText: '删除',
      onConfirm: thenClose(() => deleteConversation(entry.id)),
    },
  };
}
