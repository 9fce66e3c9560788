// How a message's text splits into plain pieces and mentions: by its spans when it has them, else
// by "@name" tokens matched against the members (and the ids the message says it mentions).
import type { MemberEntry, MentionSpan } from '../../store';

export type MentionPiece = { kind: 'text'; text: string } | { kind: 'mention'; id: string; name: string };

type MemberLike = Pick<MemberEntry, 'id' | 'name'>;

const TOKEN = /@([\u4e00-\u9fffA-Za-z0-9_-]+)/g;

function bySpans(text: string, byId: Map<string, MemberLike>, spans: readonly MentionSpan[]): MentionPiece[] {
  const pieces: MentionPiece[] = [];
  let cursor = 0;
  for (const span of [...spans].sort((a, b) => a.offset - b.offset)) {
    // A span that overlaps the previous one or reaches past the text marks nothing.
    if (span.offset < cursor || span.length <= 0 || span.offset + span.length > text.length) continue;
    if (span.offset > cursor) pieces.push({ kind: 'text', text: text.slice(cursor, span.offset) });
    pieces.push({ kind: 'mention', id: span.userId, name: byId.get(span.userId)?.name ?? span.name });
    cursor = span.offset + span.length;
  }
  if (cursor < text.length) pieces.push({ kind: 'text', text: text.slice(cursor) });
  return pieces;
}

function byTokens(
  text: string,
  members: readonly MemberLike[],
  byId: Map<string, MemberLike>,
  mentionedIds: readonly string[],
): MentionPiece[] {
  const pieces: MentionPiece[] = [];
  const matches = (m: MemberLike | undefined, token: string): m is MemberLike =>
    !!m && (m.name.toLowerCase() === token.toLowerCase() || m.id === token);
  let pointer = 0;
  let cursor = 0;
  for (const t of text.matchAll(TOKEN)) {
    const token = t[1];
    let found: MemberLike | undefined;
    if (mentionedIds.length > 0) {
      const atPointer = byId.get(mentionedIds[pointer]);
      if (pointer < mentionedIds.length && matches(atPointer, token)) {
        found = atPointer;
        pointer++;
      } else {
        found = mentionedIds.map((id) => byId.get(id)).find((m) => matches(m, token));
      }
    }
    found ??= members.find((m) => m.name.toLowerCase() === token.toLowerCase()) ?? members.find((m) => m.id === token);
    if (!found) continue;
    if (t.index > cursor) pieces.push({ kind: 'text', text: text.slice(cursor, t.index) });
    pieces.push({ kind: 'mention', id: found.id, name: found.name });
    cursor = t.index + t[0].length;
  }
  if (cursor < text.length) pieces.push({ kind: 'text', text: text.slice(cursor) });
  return pieces;
}

export function mentionPieces(
  text: string,
  members: readonly MemberLike[],
  mentionedIds?: readonly string[] | null,
  mentions?: readonly MentionSpan[] | null,
): MentionPiece[] {
  if (text === '') return [];
  const byId = new Map(members.map((m) => [m.id, m]));
  if (mentions && mentions.length > 0) return bySpans(text, byId, mentions);
  return byTokens(text, members, byId, mentionedIds ?? []);
}

/** Spans of the whole content moved onto the text left once file markup is removed and trimmed. */
export function spansOnStrippedText(
  spans: readonly MentionSpan[] | undefined,
  map: Int32Array,
): MentionSpan[] | undefined {
  if (!spans || spans.length === 0) return spans as MentionSpan[] | undefined;
  const moved: MentionSpan[] = [];
  for (const s of spans) {
    if (s.offset < 0 || s.length <= 0 || s.offset + s.length >= map.length) continue;
    const start = map[s.offset];
    const end = map[s.offset + s.length - 1];
    // Only a span whose characters all survived, side by side.
    if (start >= 0 && end - start === s.length - 1) moved.push({ ...s, offset: start });
  }
  return moved;
}
