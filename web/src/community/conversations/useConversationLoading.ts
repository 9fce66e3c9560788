// Each time the signed-in user's id changes to a value, the conversation lists load.
import { useEffect } from 'react';
import { useAppStore } from '../../store';
import { loadConversations } from './loadConversations';

export function useConversationLoading(): void {
  const userId = useAppStore((s) => (s.serverUser ? String(s.serverUser.id) : ''));
  useEffect(() => {
    if (userId) void loadConversations(userId);
  }, [userId]);
}
