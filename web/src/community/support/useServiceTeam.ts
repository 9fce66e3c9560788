// The service team page's work: the staff list, loaded once when the page shows, and a consultation:
// the existing direct message with the member, else a new one.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { textOf } from '../../shared';
import { useAppStore, type ConversationEntry } from '../../store';
import { splitStaff, type StaffEntry } from './staff';

/** Opens the conversation with the member; answers false when nobody is signed in (nothing happens). */
export async function consult(member: StaffEntry): Promise<boolean> {
  const s = useAppStore.getState();
  const user = s.serverUser;
  if (!user) return false;
  const existing = s.dmChannels.find((c) => c.friendId === member.id);
  if (existing) {
    s.setDMChannels([existing, ...s.dmChannels.filter((c) => c !== existing)]);
    s.setCurrentChannel(existing.id);
    s.setDmMode(true);
    s.setUserSettingsOpen(false);
    return true;
  }
  try {
    const answer = await cloudClient.createDM(String(user.id), [member.id]);
    const data = answer?.data as { id?: unknown } | undefined;
    const id = textOf(answer?.id ?? data?.id);
    const entry: ConversationEntry = {
      id,
      friendId: member.id,
      friendName: member.username,
      ...(member.avatar ? { avatar: member.avatar } : {}),
      lastMessageAt: Date.now(),
      unreadCount: 0,
      member_count: 2,
      creator_id: String(user.id),
    };
    const now = useAppStore.getState();
    now.setDMChannels([entry, ...now.dmChannels]);
    now.setCurrentChannel(id);
    now.setDmMode(true);
  } catch (e) {
    console.error('Failed to create DM with support staff:', e);
  }
  useAppStore.getState().setUserSettingsOpen(false);
  return true;
}

export function useServiceTeam() {
  const [bots, setBots] = useState<StaffEntry[]>([]);
  const [humans, setHumans] = useState<StaffEntry[]>([]);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let live = true;
    cloudClient
      .request('/api/staff')
      .then((answer: unknown) => {
        if (!live) return;
        const split = splitStaff(answer);
        setBots(split.bots);
        setHumans(split.humans);
      })
      .catch((e: unknown) => console.error('Failed to load support team:', e))
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, []);

  return { bots, humans, loading };
}
