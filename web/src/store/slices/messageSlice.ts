// Per-channel message lists: `serverMessages` (the live list) and `messages` (the older,
// persisted list kept in step with it). Appends keep each list to its newest
// MAX_LIVE_MESSAGES_PER_CHANNEL entries; a page of older history keeps what it brought.
import { getCachedLocalBotIds } from '../localBotIds';
import { appendBounded, editById, matchIncoming, mergeBounded, normalizeIncoming, withStatus } from '../messageLists';
import type { SliceCreator } from '../storeTypes';
import type { IncomingMessage, MessageStatus, ServerMessage, StoredMessage } from '../types';

export interface MessageActions {
  addMessage: (channelId: string, message: StoredMessage) => void;
  forceAddMessage: (channelId: string, message: StoredMessage) => void;
  setMessages: (channelId: string, messages: StoredMessage[]) => void;
  addServerMessage: (channelId: string, message: IncomingMessage) => void;
  batchAddServerMessages: (channelId: string, messages: readonly IncomingMessage[]) => void;
  updateServerMessageStatus: (channelId: string, id: string, status: MessageStatus, error?: string) => void;
  updateServerMessageId: (channelId: string, tempId: string, newId: string) => void;
  removeServerMessage: (channelId: string, id: string) => void;
  updateServerMessage: (channelId: string, id: string, patch: Partial<ServerMessage>) => void;
}

type Lists<T> = Record<string, T[]>;

/** The map with the channel's list edited; the same map when the edit changes nothing. */
function editChannel<T>(map: Lists<T>, channelId: string, edit: (list: T[] | undefined) => T[] | undefined): Lists<T> {
  const list = map[channelId];
  const next = edit(list);
  return next === undefined || next === list ? map : { ...map, [channelId]: next };
}

const append =
  <T>(item: T) =>
  (list: T[] | undefined): T[] =>
    appendBounded(list, [item]);

export const createMessageSlice: SliceCreator<MessageActions> = (set) => ({
  addMessage: (channelId, message) =>
    set((s) => {
      if (s.messages[channelId]?.some((m) => m.id === message.id)) return s;
      return { messages: editChannel(s.messages, channelId, append(message)) };
    }),
  forceAddMessage: (channelId, message) =>
    set((s) => ({ messages: editChannel(s.messages, channelId, append(message)) })),
  setMessages: (channelId, messages) => set((s) => ({ messages: { ...s.messages, [channelId]: messages } })),

  addServerMessage: (channelId, incoming) =>
    set((s) => {
      const message = normalizeIncoming(incoming, getCachedLocalBotIds());
      const list = s.serverMessages[channelId] ?? [];
      const match = matchIncoming(list, message);
      const details = { channelId, id: message.id, senderId: message.senderId, senderType: message.senderType };

      if (match.kind === 'sameId') {
        console.log('[addServerMessage] === DUPLICATE BY ID ===, updating existing message', details);
        const replace = () => message;
        return {
          serverMessages: editChannel(s.serverMessages, channelId, (l) => editById(l, message.id, replace)),
          messages: editChannel(s.messages, channelId, (l) => editById(l, message.id, replace)),
        };
      }
      if (match.kind === 'sameContent') {
        console.log('[addServerMessage] === DUPLICATE BY CONTENT ===, skipping', {
          ...details,
          existingId: list[match.index].id,
        });
        const existingId = list[match.index].id;
        const confirm = withStatus('confirmed');
        return {
          serverMessages: editChannel(s.serverMessages, channelId, (l) => editById(l, existingId, confirm)),
          messages: editChannel(s.messages, channelId, (l) => editById(l, existingId, confirm)),
        };
      }
      console.log('[addServerMessage] === ADDING NEW MESSAGE ===', details);
      return {
        serverMessages: editChannel(s.serverMessages, channelId, append(message)),
        messages: editChannel(s.messages, channelId, append<StoredMessage>(message)),
      };
    }),

  batchAddServerMessages: (channelId, incoming) =>
    set((s) => {
      const localBotIds = getCachedLocalBotIds();
      const list = s.serverMessages[channelId] ?? [];
      const seen = new Set(list.map((m) => m.id));
      const added: ServerMessage[] = [];
      for (const m of incoming) {
        if (seen.has(m.id)) continue;
        seen.add(m.id);
        added.push(normalizeIncoming(m, localBotIds));
      }
      if (added.length === 0) return s;
      return { serverMessages: { ...s.serverMessages, [channelId]: mergeBounded(list, added) } };
    }),

  updateServerMessageStatus: (channelId, id, status, error) =>
    set((s) => {
      console.log(`[updateServerMessageStatus] ID:${id} status:${status}`);
      if (!s.serverMessages[channelId]) return s;
      const edit = withStatus(status, error);
      return {
        serverMessages: editChannel(s.serverMessages, channelId, (l) => editById(l, id, edit)),
        messages: editChannel(s.messages, channelId, (l) => editById(l, id, edit)),
      };
    }),

  updateServerMessageId: (channelId, tempId, newId) =>
    set((s) => {
      console.log(`[updateServerMessageId] Replacing temp ID:${tempId} with server ID:${newId}`);
      if (!s.serverMessages[channelId]) return s;
      const rename = <T extends StoredMessage>(m: T): T => ({ ...m, id: newId });
      return {
        serverMessages: editChannel(s.serverMessages, channelId, (l) => editById(l, tempId, rename)),
        messages: editChannel(s.messages, channelId, (l) => editById(l, tempId, rename)),
      };
    }),

  removeServerMessage: (channelId, id) =>
    set((s) => ({
      serverMessages: editChannel(s.serverMessages, channelId, (l) =>
        l?.some((m) => m.id === id) ? l.filter((m) => m.id !== id) : l,
      ),
    })),

  updateServerMessage: (channelId, id, patch) =>
    set((s) => ({
      serverMessages: editChannel(s.serverMessages, channelId, (l) => editById(l, id, (m) => ({ ...m, ...patch }))),
    })),
});
