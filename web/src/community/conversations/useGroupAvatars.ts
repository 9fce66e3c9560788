// The pictures of a group chat without one: the avatars of its first four members, asked one group
// after the other whenever the group list changes. A group with a non-empty list is not asked again;
// one that got none (or failed) is asked again at the next change. A group being asked is not asked
// twice at once.
import { useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { textOf } from '../../shared';
import type { ConversationEntry } from '../../store';

export type GroupAvatarCache = Record<string, string[]>;

export function useGroupAvatars(groups: readonly ConversationEntry[]): GroupAvatarCache {
  const [cache, setCache] = useState<GroupAvatarCache>({});
  const held = useRef<GroupAvatarCache>({});
  const asking = useRef(new Set<string>());
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  useEffect(() => {
    mounted.current = true;
    const wanted = groups.filter((g) => !g.avatar && !((held.current[g.id]?.length ?? 0) > 0) && !asking.current.has(g.id));
    if (wanted.length === 0) return;
    for (const g of wanted) asking.current.add(g.id);
    void (async () => {
      for (const group of wanted) {
        let avatars: string[];
        try {
          const members = await cloudClient.getChannelMembers(group.id);
          avatars = members.slice(0, 4).map((m) => textOf(m.avatar));
        } catch {
          avatars = [];
        }
        held.current = { ...held.current, [group.id]: avatars };
        asking.current.delete(group.id);
      }
      if (mounted.current) setCache(held.current);
    })();
  }, [groups]);

  return cache;
}
