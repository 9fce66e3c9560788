// The pictures of a group chat without one: the avatars of its first four members, asked one group
// after the other whenever the group list changes. A group with a non-empty list is not asked again;
// one that got none (or failed) is asked again at the next change. A group being asked is not asked
// twice at once. What was got is kept for the page's life, so the list shows the pictures at once
// each time it is opened again instead of asking every group anew.
import { useEffect, useState } from 'react';
import { cloudClient } from '../../cloud';
import { textOf } from '../../shared';
import type { ConversationEntry } from '../../store';

export type GroupAvatarCache = Record<string, string[]>;

let held: GroupAvatarCache = {};
const asking = new Set<string>();
const listeners = new Set<(cache: GroupAvatarCache) => void>();

/** Forgets every group's pictures (for tests). */
export function forgetGroupAvatars(): void {
  held = {};
  asking.clear();
}

async function askFor(wanted: readonly ConversationEntry[]): Promise<void> {
  for (const group of wanted) {
    let avatars: string[];
    try {
      const members = await cloudClient.getChannelMembers(group.id);
      avatars = members.slice(0, 4).map((m) => textOf(m.avatar));
    } catch {
      avatars = [];
    }
    held = { ...held, [group.id]: avatars };
    asking.delete(group.id);
  }
  for (const tell of listeners) tell(held);
}

export function useGroupAvatars(groups: readonly ConversationEntry[]): GroupAvatarCache {
  const [cache, setCache] = useState<GroupAvatarCache>(held);

  useEffect(() => {
    listeners.add(setCache);
    return () => void listeners.delete(setCache);
  }, []);

  useEffect(() => {
    const wanted = groups.filter((g) => !g.avatar && !((held[g.id]?.length ?? 0) > 0) && !asking.has(g.id));
    if (wanted.length === 0) return;
    for (const g of wanted) asking.add(g.id);
    void askFor(wanted);
  }, [groups]);

  return cache;
}
