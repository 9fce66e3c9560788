// The cloud's avatars for communities, loaded each time the picker opens (or its current avatar
// changes while open), with the current avatar preselected.
import { useEffect, useState } from 'react';
import { cloudClient, listOf } from '../cloud';
import { absoluteAvatarUrl, sortByFileNumber } from './avatarUrl';

function avatarPath(entry: unknown): string | null {
  if (typeof entry === 'string') return entry;
  if (entry && typeof entry === 'object') {
    const { url, path } = entry as { url?: unknown; path?: unknown };
    if (typeof url === 'string') return url;
    if (typeof path === 'string') return path;
  }
  return null;
}

export async function loadTeamAvatars(): Promise<string[]> {
  const paths = listOf<unknown>(await cloudClient.getTeamAvatars())
    .map(avatarPath)
    .filter((p): p is string => p !== null);
  return sortByFileNumber(paths).map((p) => absoluteAvatarUrl(p));
}

export function useTeamAvatars(isOpen: boolean, currentAvatar: string | null | undefined) {
  const [avatars, setAvatars] = useState<string[]>([]);
  const [loading, setLoading] = useState(false);
  const [selected, setSelected] = useState<string | null>(null);

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    setSelected(currentAvatar || null);
    setLoading(true);
    loadTeamAvatars()
      .then((list) => live && setAvatars(list))
      .catch((e: unknown) => {
        console.error('Failed to load avatars:', e);
        if (live) setAvatars([]);
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [isOpen, currentAvatar]);

  return { avatars, loading, selected, setSelected };
}
