// Paging the open conversation's history from the cloud: the newest page, then older pages before
// the oldest message held. The two paging flags are shared by the whole view and describe the open
// conversation only: an answer for a conversation the user has left adds its messages but leaves
// the flags to the conversation now open.
import type { IncomingMessage } from '../../store';

export const PAGE_SIZE = 30;

export interface SyncCloud {
  syncMessages(query: { channel_id: string; limit?: number; before?: string }): Promise<{ messages: IncomingMessage[] }>;
}

export interface SyncStore {
  getState(): {
    currentChannelId: string | null;
    serverMessages: Record<string, readonly { id: string; timestamp: number }[]>;
    syncLoadingMore: boolean;
    batchAddServerMessages(channelId: string, messages: readonly IncomingMessage[]): void;
    setSyncHasMoreOld(on: boolean): void;
    setSyncLoadingMore(on: boolean): void;
  };
}

export interface MessageSync {
  loadLatestMessages(channelId: string): Promise<void>;
  loadOlderMessages(channelId: string): Promise<void>;
  /** The open conversation changed: its flags start over until its own pages arrive. */
  conversationChanged(): void;
}

export function createMessageSync(cloud: SyncCloud, store: SyncStore): MessageSync {
  // The older-page request that owns `syncLoadingMore`; an earlier one ending does not clear it.
  let olderSeq = 0;
  let owner: number | null = null;
  const isOpen = (channelId: string) => store.getState().currentChannelId === channelId;

  return {
    async loadLatestMessages(channelId) {
      try {
        const { messages } = await cloud.syncMessages({ channel_id: channelId, limit: PAGE_SIZE });
        const s = store.getState();
        if (messages.length > 0) s.batchAddServerMessages(channelId, messages);
        if (isOpen(channelId)) s.setSyncHasMoreOld(messages.length >= PAGE_SIZE);
      } catch (e) {
        console.warn('[useMessageSync] loadLatestMessages failed:', e);
      }
    },

    async loadOlderMessages(channelId) {
      const s = store.getState();
      if (s.syncLoadingMore) return;
      const seq = ++olderSeq;
      owner = seq;
      s.setSyncLoadingMore(true);
      try {
        const held = s.serverMessages[channelId] ?? [];
        if (held.length === 0) {
          if (isOpen(channelId)) s.setSyncHasMoreOld(false);
          return;
        }
        let oldest = held[0].timestamp;
        for (const m of held) if (m.timestamp < oldest) oldest = m.timestamp;
        const { messages } = await cloud.syncMessages({
          channel_id: channelId,
          before: new Date(oldest).toISOString(),
          limit: PAGE_SIZE,
        });
        const now = store.getState();
        if (messages.length === 0) {
          if (isOpen(channelId)) now.setSyncHasMoreOld(false);
          return;
        }
        const known = new Set((now.serverMessages[channelId] ?? []).map((m) => m.id));
        const fresh = messages.filter((m) => !known.has(m.id));
        if (fresh.length > 0) now.batchAddServerMessages(channelId, fresh);
        if (isOpen(channelId)) now.setSyncHasMoreOld(fresh.length >= PAGE_SIZE);
      } catch (e) {
        console.warn('[useMessageSync] loadOlderMessages failed:', e);
      } finally {
        if (owner === seq) {
          owner = null;
          store.getState().setSyncLoadingMore(false);
        }
      }
    },

    conversationChanged() {
      owner = null;
      const s = store.getState();
      if (s.syncLoadingMore) s.setSyncLoadingMore(false);
      s.setSyncHasMoreOld(false);
    },
  };
}
