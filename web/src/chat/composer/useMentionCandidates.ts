// The members the composer offers for "@": the open channel's, reloaded when the conversation, the
// view or the members change; none in message mode.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { useAppStore } from '../../store';
import { toCandidate, type MentionCandidate } from './mentionCandidates';

export function useMentionCandidates(): MentionCandidate[] {
  const channelId = useAppStore((s) => s.currentChannelId);
  const dmMode = useAppStore((s) => s.dmMode);
  const membersVersion = useAppStore((s) => s.membersVersion);
  const [candidates, setCandidates] = useState<MentionCandidate[]>([]);

  useEffect(() => {
    if (!channelId || dmMode) {
      setCandidates([]);
      return;
    }
    let live = true;
    cloudClient
      .getChannelMembers(channelId)
      .then((records) => {
        if (live) setCandidates(records.map(toCandidate).filter((c) => c.id !== ''));
      })
      .catch((e) => console.warn('[MessageInput] Failed to load mention candidates:', e));
    return () => {
      live = false;
    };
  }, [channelId, dmMode, membersVersion]);

  return candidates;
}
