// The logged-in user's level badge, fetched at login and again whenever the experience total grows.
import { useEffect, useState } from 'react';
import { cloudClient } from '../cloud';
import { useAppStore } from '../store';
import { badgeFromXp, type LevelBadge, type XpRecord } from './titleBarStyle';

export function useLevelBadge(): LevelBadge | null {
  const userId = useAppStore((s) => s.serverUser?.id ?? null);
  const totalExp = useAppStore((s) => s.totalExp);
  const [badge, setBadge] = useState<LevelBadge | null>(null);
  const expTrigger = totalExp > 0 ? totalExp : 0;

  useEffect(() => {
    if (!userId) return;
    let live = true;
    cloudClient
      .getUserXP(userId)
      .then((record) => {
        if (live && record && typeof record === 'object') setBadge(badgeFromXp(record as XpRecord));
      })
      .catch((e: unknown) => console.warn('[TitleBar] Failed to fetch XP:', e));
    return () => {
      live = false;
    };
  }, [userId, expTrigger]);

  return badge;
}
