// Opening a channel of the tree: it becomes the open conversation, its unread count goes, and the
// cloud learns the last message the user has now seen.
import { useCallback } from 'react';
import { cloudClient } from '../cloud';
import { useAppStore } from '../store';

export async function markChannelRead(channelId: string): Promise<void> {
  try {
    const held = useAppStore.getState().serverMessages[channelId];
    let lastId = held && held.length > 0 ? held[held.length - 1].id : null;
    if (!lastId) {
      const page = await cloudClient.syncMessages({ channel_id: channelId });
      lastId = page.messages.length > 0 ? page.messages[page.messages.length - 1].id : null;
    }
    if (lastId) await cloudClient.updateChannelReadStatus(channelId, lastId);
  } catch (e) {
    console.warn('[Sidebar] Failed to mark channel read:', channelId, e);
  }
}

export function useOpenChannel(): (channelId: string) => void {
  return useCallback((channelId: string) => {
    const { setCurrentChannel, clearChannelUnread } = useAppStore.getState();
    setCurrentChannel(channelId);
    clearChannelUnread(channelId);
    void markChannelRead(channelId);
  }, []);
}
