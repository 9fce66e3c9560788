// What the conversation list's entries do: open a conversation, and the menu's actions. Each action
// asks the cloud first and changes the lists only after it agreed.
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { resetStuckDM } from '../../relay';
import { errorText } from '../../shared';
import { useAppStore, type ConversationEntry } from '../../store';
import type { ConversationKind } from './conversationOrder';

const without = (list: readonly ConversationEntry[], id: string) => list.filter((c) => c.id !== id);

/** Opens the conversation, clears its badge and reports the last message read. */
export async function openConversation(id: string, kind: ConversationKind): Promise<void> {
  const s = useAppStore.getState();
  s.setCurrentChannel(id);
  if (kind === 'group') s.setGroupChannels(s.groupChannels.map((c) => (c.id === id ? { ...c, unreadCount: 0 } : c)));
  else s.setDMChannels(s.dmChannels.map((c) => (c.id === id ? { ...c, unreadCount: 0 } : c)));
  try {
    const held = useAppStore.getState().serverMessages[id];
    let lastId = held && held.length > 0 ? held[held.length - 1].id : null;
    if (!lastId) {
      const page = await cloudClient.syncMessages({ channel_id: id });
      lastId = page.messages.length > 0 ? page.messages[page.messages.length - 1].id : null;
    }
    if (lastId) await cloudClient.updateReadStatus(id, lastId);
  } catch (e) {
    console.warn('[DMChannelList] Failed to mark read:', e);
  }
}

/** Takes the conversation out of both lists; closes it when it is open and `close` says so. */
function dropConversation(id: string, close: boolean): void {
  const s = useAppStore.getState();
  s.setGroupChannels(without(s.groupChannels, id));
  s.setDMChannels(without(s.dmChannels, id));
  if (close && s.currentChannelId === id) s.setCurrentChannel('');
}

/** Runs the cloud call; on success changes the lists and answers true, on failure logs and answers false. */
async function act(call: () => Promise<unknown>, after: () => void, failureLog: string): Promise<boolean> {
  try {
    await call();
  } catch (e) {
    console.error(failureLog, e);
    return false;
  }
  after();
  return true;
}

export const dissolveGroup = (id: string) =>
  act(() => cloudClient.dissolveGroup(id), () => dropConversation(id, true), 'Failed to dissolve group:');

export const leaveGroup = (id: string) =>
  act(() => cloudClient.leaveGroup(id), () => dropConversation(id, true), 'Failed to leave group:');

export const unfriend = (entry: ConversationEntry) =>
  act(() => cloudClient.deleteFriend(entry.friendId), () => dropConversation(entry.id, false), 'Failed to unfriend:');

export const blockFriend = (userId: string, entry: ConversationEntry) =>
  act(() => cloudClient.blockUser(userId, entry.friendId), () => dropConversation(entry.id, false), 'Failed to block user:');

export const clearConversation = (id: string) =>
  act(() => cloudClient.clearChannelMessages(id), () => {}, 'Failed to clear messages:');

export const deleteConversation = (id: string) =>
  act(() => cloudClient.deleteChannel(id), () => dropConversation(id, true), 'Failed to delete conversation:');

/**
 * Renames a group the user owns. The editor closes at once; a failure is shown, since the name the
 * user typed is otherwise lost without a word.
 */
export async function renameGroup(id: string, name: string): Promise<void> {
  try {
    await cloudClient.renameGroup(id, name);
  } catch (e) {
    console.error('Failed to rename:', e);
    showToast(`修改群名失败：${errorText(e, '请重试')}`);
    return;
  }
  const s = useAppStore.getState();
  s.setGroupChannels(s.groupChannels.map((c) => (c.id === id ? { ...c, friendName: name } : c)));
}

/** "卡死重置": resets the bot's stuck sessions in the conversation and says what happened. */
export async function resetStuckConversation(id: string): Promise<void> {
  let hadSessions = false;
  try {
    hadSessions = await resetStuckDM(id);
  } catch (e) {
    console.error('[DMChannelList] reset failed:', e);
  }
  if (hadSessions) showToast('重置已完成，请重新发消息', 'success');
  else showToast('当前无活跃会话，请直接重新发消息', 'info');
}
