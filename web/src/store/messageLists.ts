// Pure rules for the per-channel message lists: sender type, defaults and duplicate detection.
import type { IncomingMessage, MessageStatus, SenderType, ServerMessage, StoredMessage } from './types';

/** An echo of the same text from the same sender closer than this is the same message. */
export const CONTENT_DUPLICATE_WINDOW_MS = 30_000;

/**
 * How many of a channel's newest messages each in-memory list keeps. A bot relaying all day would
 * otherwise keep every message it ever saw (and copy the whole list on each append); the cloud
 * keeps the history.
 */
export const MAX_LIVE_MESSAGES_PER_CHANNEL = 500;

/** The list with `items` appended, cut to its newest `MAX_LIVE_MESSAGES_PER_CHANNEL` entries. */
export function appendBounded<T>(list: readonly T[] | undefined, items: readonly T[]): T[] {
  const kept = list ?? [];
  const drop = Math.max(0, kept.length + items.length - MAX_LIVE_MESSAGES_PER_CHANNEL);
  if (drop >= kept.length) return items.slice(drop - kept.length);
  // One copy of the kept part (spreading a slice copied it twice, through an iterator): a busy
  // channel appends hundreds of times a second.
  const next = kept.slice(drop);
  for (const item of items) next.push(item);
  return next;
}

/**
 * `added` joined to the list, cut to `MAX_LIVE_MESSAGES_PER_CHANNEL` by time, not by insertion: a
 * page of older history (every added message no newer than the oldest held) keeps what it brought
 * and gives up the newest messages; anything else gives up the oldest. The order of the rest stays.
 */
export function mergeBounded<T extends { timestamp: number }>(list: readonly T[], added: readonly T[]): T[] {
  const merged = [...list, ...added];
  const extra = merged.length - MAX_LIVE_MESSAGES_PER_CHANNEL;
  if (extra <= 0) return merged;
  let oldestHeld = Infinity;
  for (const m of list) if (m.timestamp < oldestHeld) oldestHeld = m.timestamp;
  const pagingBack = list.length > 0 && added.every((m) => m.timestamp <= oldestHeld);
  const byTime = merged.map((_, i) => i).sort((a, b) => merged[a].timestamp - merged[b].timestamp || a - b);
  const gone = new Set(pagingBack ? byTime.slice(byTime.length - extra) : byTime.slice(0, extra));
  return merged.filter((_, i) => !gone.has(i));
}

export function resolveSenderType(message: IncomingMessage, localBotIds: readonly string[]): SenderType {
  if (localBotIds.includes(message.senderId)) return 'bot';
  return message.senderType ?? 'user';
}

export function normalizeIncoming(message: IncomingMessage, localBotIds: readonly string[]): ServerMessage {
  return {
    ...message,
    senderType: resolveSenderType(message, localBotIds),
    status: message.status ?? 'confirmed',
    mentionedIds: message.mentionedIds ?? [],
  };
}

export type IncomingMatch =
  | { kind: 'sameId'; index: number }
  | { kind: 'sameContent'; index: number }
  | { kind: 'new' };

export function matchIncoming(list: readonly ServerMessage[], message: ServerMessage): IncomingMatch {
  const byId = list.findIndex((m) => m.id === message.id);
  if (byId >= 0) return { kind: 'sameId', index: byId };
  const byContent = list.findIndex(
    (m) =>
      m.content === message.content &&
      m.senderId === message.senderId &&
      Math.abs(m.timestamp - message.timestamp) < CONTENT_DUPLICATE_WINDOW_MS,
  );
  if (byContent >= 0) return { kind: 'sameContent', index: byContent };
  return { kind: 'new' };
}

/** Applies `edit` to the entry with that id; the same list comes back when there is none. */
export function editById<T extends StoredMessage>(
  list: readonly T[] | undefined,
  id: string,
  edit: (message: T) => T,
): T[] | undefined {
  if (!list) return undefined;
  const index = list.findIndex((m) => m.id === id);
  if (index < 0) return list as T[];
  const next = [...list];
  next[index] = edit(list[index]);
  return next;
}

export const withStatus =
  (status: MessageStatus, error?: string) =>
  <T extends StoredMessage>(message: T): T => ({ ...message, status, error });
