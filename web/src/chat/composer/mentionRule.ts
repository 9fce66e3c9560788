// When the mention popup opens: an "@" at the start of the text node or after a blank, followed by
// at most 30 characters without a blank up to the caret.
export const MAX_MENTION_QUERY = 30;

/** The query typed after "@" in a text node's text before the caret; null when no popup shows. */
export function mentionQuery(textBeforeCaret: string): string | null {
  const at = textBeforeCaret.lastIndexOf('@');
  if (at < 0) return null;
  if (at > 0 && textBeforeCaret[at - 1] !== ' ') return null;
  const query = textBeforeCaret.slice(at + 1);
  if (/\s/.test(query) || query.length > MAX_MENTION_QUERY) return null;
  return query;
}
