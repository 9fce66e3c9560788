// The friends page's people: friends (one card per person, in the cloud's order) and blocked users,
// and the search filter over either. Pure functions over the cloud's answers.
import { textOf } from '../../shared';
import type { FriendRecord } from '../../store';
import { friendKey } from '../people/pickOptions';

export interface FriendEntry {
  id: string;
  userId: string;
  friendshipId: string;
  username: string;
  avatar: string | null;
  isOnline: boolean;
}

export interface BlockedEntry {
  id: string;
  username: string;
  avatar: string | null;
  isOnline: false;
}

type LooseRecord = FriendRecord & Record<string, unknown>;

/** The friends without records lacking a key and without repeats of a key (the first is kept). */
export function toFriendEntries(answer: unknown): FriendEntry[] {
  if (!Array.isArray(answer)) return [];
  const seen = new Set<string>();
  const out: FriendEntry[] = [];
  for (const record of answer as LooseRecord[]) {
    const key = friendKey(record ?? {});
    if (!key || seen.has(key)) continue;
    seen.add(key);
    const id = textOf(record.user?.id ?? record.friendship_id);
    out.push({
      id,
      userId: id,
      friendshipId: textOf(record.friendship_id),
      username: textOf(record.user?.username) || 'Unknown',
      avatar: record.user?.avatar ? String(record.user.avatar) : null,
      isOnline: record.user?.online_status === 'online',
    });
  }
  return out;
}

export function toBlockedEntries(answer: unknown): BlockedEntry[] {
  if (!Array.isArray(answer)) return [];
  return (answer as Record<string, unknown>[]).map((r) => ({
    id: textOf(r?.id),
    username: textOf(r?.username) || 'Unknown',
    avatar: r?.avatar ? String(r.avatar) : null,
    isOnline: false,
  }));
}

/** The search text, in any letter case, occurs in the name or the id. */
export function matchesPerson(person: { username: string; id: string; userId?: string }, search: string): boolean {
  if (!search) return true;
  const text = search.toLowerCase();
  return person.username.toLowerCase().includes(text) || (person.userId || person.id).toLowerCase().includes(text);
}
