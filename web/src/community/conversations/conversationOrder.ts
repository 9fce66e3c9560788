// The conversation list's pure rules: one list of group chats and direct messages, newest activity
// first; the unread badge; who owns a conversation; where the entry menu opens.
import { hasBotIdLength, ownsGroup } from '../../cloud';
import type { ConversationEntry } from '../../store';

export type ConversationKind = 'group' | 'dm';

export interface ConversationItem {
  entry: ConversationEntry;
  kind: ConversationKind;
}

/**
 * Groups, then direct messages, without entries lacking an id, sorted by `lastMessageAt` newest
 * first (none counts as 0); equal times keep that order, so a group stays before a direct message.
 */
export function mergeConversations(groups: readonly ConversationEntry[], dms: readonly ConversationEntry[]): ConversationItem[] {
  const items: ConversationItem[] = [];
  for (const entry of groups) if (entry.id) items.push({ entry, kind: 'group' });
  for (const entry of dms) if (entry.id) items.push({ entry, kind: 'dm' });
  // Array.prototype.sort is stable.
  return items.sort((a, b) => (b.entry.lastMessageAt ?? 0) - (a.entry.lastMessageAt ?? 0));
}

/** The badge: the count, "99+" above 99, nothing for 0 or none. */
export function unreadBadgeText(count: number | undefined): string {
  if (!count || count <= 0) return '';
  return count > 99 ? '99+' : String(count);
}

/** The user owns the group chat (by the cloud's id rule). */
export const isGroupOwner = (groupId: string, userId: string | undefined): boolean => ownsGroup(groupId, userId ?? '');

/**
 * Shown with a crown: someone else owns the conversation. By `creator_id` when the cloud gave one,
 * else by the id rule.
 */
export function ownedBySomeoneElse(entry: ConversationEntry, userId: string | undefined): boolean {
  if (!entry.id || !userId) return false;
  if (entry.creator_id !== undefined && entry.creator_id !== null && entry.creator_id !== '') {
    return String(entry.creator_id) !== userId;
  }
  return !entry.id.startsWith(userId);
}

/** A direct message with one of the user's or anyone's bots (a bot id has nine characters). */
export const isBotConversation = (entry: ConversationEntry): boolean => hasBotIdLength(entry.friendId ?? '');

/** The tiles of a group picture without one: the colours, and the letter each shows. */
export const GROUP_TILE_COLORS = ['#5865F2', '#3BA55D', '#FAA61A', '#ED4245'];

/** Tile i shows the name's first character when the name has a character at position i; tile 0 "?" when empty. */
export function groupTileLetter(name: string, tile: number): string {
  const chars = Array.from(name);
  if (tile === 0) return (chars[0] ?? '?').toUpperCase();
  return chars.length > tile ? chars[0].toUpperCase() : '';
}

export const MENU_WIDTH = 220;
export const MENU_HEIGHT = 350;

/** Where the entry menu opens: a direct message's is pulled back to fit; both are kept inside. */
export function conversationMenuPoint(x: number, y: number, kind: ConversationKind, width: number, height: number) {
  let px = x;
  let py = y;
  if (kind === 'dm') {
    if (px + MENU_WIDTH > width) px = width - MENU_WIDTH - 10;
    if (py + MENU_HEIGHT > height) py = height - MENU_HEIGHT - 10;
  }
  return { x: Math.min(px, width - MENU_WIDTH), y: Math.min(py, height - MENU_HEIGHT) };
}
