// Turns the cloud's answers into the shapes the screens rely on.
import type { ConversationEntry, MentionSpan, ServerMessage, WireMention } from '../store';
import type { CloudRecord, WireMessage } from './types';

export const isRecord = (v: unknown): v is CloudRecord =>
  v !== null && typeof v === 'object' && !Array.isArray(v);

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- a list of the service's records, typed by the caller
const arrayOrUndefined = (v: unknown): any[] | undefined => (Array.isArray(v) ? v : undefined);

/** The answer when it is a list, else its `data` list, else an empty list. */
export function listOf<T = CloudRecord>(answer: unknown): T[] {
  return arrayOrUndefined(answer) ?? (isRecord(answer) ? arrayOrUndefined(answer.data) : undefined) ?? [];
}

/** The answer's `data` when present, else the answer itself. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the service's own JSON; callers narrow it
export function dataOr<T = any>(answer: unknown): T {
  return (isRecord(answer) && answer.data !== undefined ? answer.data : answer) as T;
}

/** One field of the answer, or `fallback` when it is missing. */
export function fieldOr<T>(answer: unknown, key: string, fallback: T): T {
  return isRecord(answer) && answer[key] !== undefined && answer[key] !== null ? (answer[key] as T) : fallback;
}

export function categoriesOf<T = CloudRecord>(answer: unknown): T[] {
  const found =
    arrayOrUndefined(answer) ??
    (isRecord(answer) ? arrayOrUndefined(answer.data) : undefined) ??
    (isRecord(answer) && isRecord(answer.data) ? arrayOrUndefined(answer.data.categories) : undefined);
  if (found) return found;
  console.warn('[getCategories] Unexpected response format:', (JSON.stringify(answer) ?? String(answer)).slice(0, 200));
  return [];
}

export function friendsOf<T = CloudRecord>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer;
  if (!isRecord(answer)) return [];
  return arrayOrUndefined(answer.data) ?? arrayOrUndefined(answer.friends) ?? [];
}

export function dmMembersOf<T = CloudRecord>(answer: unknown): T[] {
  const source = dataOr<unknown>(answer);
  if (isRecord(source) && Array.isArray(source.members)) return source.members;
  return Array.isArray(source) ? source : [];
}

const toNumberOrZero = (v: unknown): number => {
  const n = typeof v === 'number' ? v : Number(v);
  return Number.isFinite(n) ? n : 0;
};

export function unreadCountsOf(answer: unknown): Record<string, number> {
  const source = dataOr<unknown>(answer);
  if (!isRecord(source)) return {};
  return Object.fromEntries(Object.entries(source).map(([id, count]) => [id, toNumberOrZero(count)]));
}

/** A time the cloud sends as milliseconds, a numeric text or an ISO text; undefined when unusable. */
export function toMillis(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const asNumber = Number(value);
  if (Number.isFinite(asNumber)) return asNumber;
  const parsed = Date.parse(value);
  return Number.isNaN(parsed) ? undefined : parsed;
}

const groupName = (memberCount: number) => `群聊(${memberCount}人)`;

function conversationBase(raw: CloudRecord) {
  return {
    id: String(raw.id),
    lastMessage: raw.last_message ?? undefined,
    lastMessageAt: toMillis(raw.last_message_at),
    unreadCount: raw.unread_count || 0,
    creator_id: raw.creator_id,
    member_count: raw.member_count || 2,
  };
}

export function toDmEntry(raw: CloudRecord): ConversationEntry {
  const base = conversationBase(raw);
  return {
    ...base,
    friendId: String(raw.peer_id || raw.friendId || raw.id),
    friendName:
      raw.display_name || raw.name || (base.member_count > 2 ? groupName(base.member_count) : '未命名'),
    avatar: raw.display_avatar ?? undefined,
  };
}

export function toGroupEntry(raw: CloudRecord): ConversationEntry {
  const base = conversationBase(raw);
  return {
    ...base,
    friendId: base.id,
    friendName: raw.name || groupName(base.member_count),
    avatar: raw.avatar ?? undefined,
  };
}

/** A list the socket and history may send as a JSON text. */
function listField<T>(value: unknown): T[] | undefined {
  if (Array.isArray(value)) return value;
  if (typeof value !== 'string' || value === '') return undefined;
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : undefined;
  } catch {
    return undefined;
  }
}

export const fromWireMention = (m: WireMention): MentionSpan => ({
  userId: String(m.user_id),
  name: m.name,
  offset: m.offset,
  length: m.length,
});

export const toWireMention = (m: MentionSpan): WireMention => ({
  user_id: m.userId,
  name: m.name,
  offset: m.offset,
  length: m.length,
});

export function toServerMessage(raw: WireMessage): Omit<ServerMessage, 'status'> {
  const mentions = listField<WireMention>(raw.mentions)?.map(fromWireMention);
  return {
    id: String(raw.id ?? raw.message_id),
    senderId: String(raw.sender_id),
    senderName: raw.sender_name ?? '',
    senderAvatar: raw.sender_avatar ?? undefined,
    senderType: raw.sender_type === 'bot' ? 'bot' : 'user',
    content: raw.content,
    timestamp: toMillis(raw.timestamp) ?? toMillis(raw.created_at) ?? 0,
    quotedId: raw.quoted_id ?? undefined,
    mentionedIds: (listField<string | number>(raw.mentioned_ids) ?? []).map(String),
    mentions,
    userXp: raw.user_xp,
  };
}
