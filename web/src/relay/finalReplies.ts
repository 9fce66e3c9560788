// The one duplicate check of agents' replies: a final reply that repeats the session's last final
// reply within 5 s is the same reply delivered twice. Only final replies are compared, so a
// one-chunk reply (whose delta carries the same text) is never dropped.

export const REPLY_DUPLICATE_MS = 5_000;

/** Per session key, the last final reply and when it came. */
export type LastReplies = Map<string, { content: string; ts: number }>;

/** True for a repeat (nothing is recorded); otherwise a final text becomes the session's last. */
export function isRepeatedFinalReply(
  last: LastReplies,
  sessionKey: string | undefined,
  text: string,
  isFinal: boolean,
  now: number,
): boolean {
  if (!text || !sessionKey || !isFinal) return false;
  const previous = last.get(sessionKey);
  if (previous && previous.content === text && now - previous.ts < REPLY_DUPLICATE_MS) return true;
  last.set(sessionKey, { content: text, ts: now });
  return false;
}
