// The member column's work: loading the members of the open conversation when it, the view or the
// member version changes (shown or not), the search, the member card and its notices.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { useAppStore, type MemberEntry } from '../../store';
import { conversationKind } from '../conversation';
import { applyIdentityGroup, feedbackOutcome, NOTICE_MS, type MemberCardFeedback, type NoticeTone } from './feedback';
import { groupMembers } from './grouping';
import { loadChannelMembers, loadDmMembers } from './loadMembers';
import { MISSING_ACCOUNT } from './memberEntries';

export function useMemberLoading(): void {
  const channelId = useAppStore((s) => s.currentChannelId);
  const serverId = useAppStore((s) => s.currentServerId);
  const dmMode = useAppStore((s) => s.dmMode);
  const version = useAppStore((s) => s.membersVersion);
  useEffect(() => {
    if (!channelId) return;
    const kind = conversationKind(channelId, dmMode);
    if (kind === 'channel') {
      if (serverId) void loadChannelMembers(cloudClient, useAppStore, channelId);
    } else if (kind === 'group') {
      void loadChannelMembers(cloudClient, useAppStore, channelId, true);
    } else {
      void loadDmMembers(cloudClient, useAppStore, channelId);
    }
  }, [channelId, serverId, dmMode, version]);
}

export function useMemberList() {
  const members = useAppStore((s) => s.members);
  const [search, setSearch] = useState('');
  const [card, setCard] = useState<{ member: MemberEntry; x: number; y: number } | null>(null);
  const [notice, setNotice] = useState<{ text: string; tone: NoticeTone } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const grouped = useMemo(() => groupMembers(members, search), [members, search]);

  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);

  const mention = useCallback((m: MemberEntry) => {
    if (m.name === MISSING_ACCOUNT) return;
    window.dispatchEvent(new CustomEvent('insert-mention', { detail: { name: m.name, id: m.id } }));
  }, []);

  const onFeedback = useCallback((f: MemberCardFeedback) => {
    const outcome = feedbackOutcome(f);
    setNotice(outcome.notice);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setNotice(null), NOTICE_MS);
    const s = useAppStore.getState();
    const patched = applyIdentityGroup(s.members, f);
    if (patched) s.setMembers(patched);
    // The reloads after a member action are those of a community channel only.
    if (outcome.reload && !s.dmMode && s.currentChannelId && s.currentServerId) {
      void loadChannelMembers(cloudClient, useAppStore, s.currentChannelId);
    }
  }, []);

  return {
    members,
    search,
    setSearch,
    grouped,
    card,
    openCard: (member: MemberEntry, x: number, y: number) => setCard({ member, x, y }),
    closeCard: () => setCard(null),
    notice,
    mention,
    onFeedback,
  };
}
