// What the composer's field holds, read from its nodes: the text to send with its mentions (spans
// in UTF-16 code units of the sent text), and the plain text kept as the draft.
import type { MentionSpan } from '../../store';

export const MENTION_CLASS = 'mention';

export interface ComposerContent {
  content: string;
  mentionedIds: string[];
  mentions: MentionSpan[];
}

type Piece = { text: string } | { text: string; mention: { userId: string; name: string } };

function mentionOf(el: Element): { userId: string | null; name: string } {
  const name = el.getAttribute('data-user-name') ?? (el.textContent ?? '').replace(/^@/, '').trim();
  return { userId: el.getAttribute('data-user-id'), name };
}

function collect(node: Node, out: Piece[]): void {
  for (let child = node.firstChild; child; child = child.nextSibling) {
    if (child.nodeType === Node.TEXT_NODE) {
      out.push({ text: child.nodeValue ?? '' });
    } else if (child instanceof Element) {
      if (child.classList.contains(MENTION_CLASS)) {
        const { userId, name } = mentionOf(child);
        out.push(userId ? { text: `@${name}`, mention: { userId, name } } : { text: `@${name}` });
      } else if (child.tagName === 'BR') {
        // A last <br> after another, or alone, only holds an empty line open in the web view.
        const placeholder = !child.nextSibling && (!child.previousSibling || child.previousSibling.nodeName === 'BR');
        if (!placeholder) out.push({ text: '\n' });
      } else {
        collect(child, out);
      }
    }
  }
}

/** The field's plain text: mentions as "@name", line breaks as "\n" (the draft). */
export function composerPlainText(field: Node): string {
  const pieces: Piece[] = [];
  collect(field, pieces);
  return pieces.map((p) => p.text).join('');
}

export function extractComposerContent(field: Node): ComposerContent {
  const pieces: Piece[] = [];
  collect(field, pieces);
  const joined = pieces.map((p) => p.text).join('');
  const content = joined.trim();
  const lead = joined.length - joined.trimStart().length;
  const mentions: MentionSpan[] = [];
  const mentionedIds: string[] = [];
  let at = 0;
  for (const p of pieces) {
    if ('mention' in p) {
      mentions.push({ userId: p.mention.userId, name: p.mention.name, offset: at - lead, length: p.text.length });
      if (!mentionedIds.includes(p.mention.userId)) mentionedIds.push(p.mention.userId);
    }
    at += p.text.length;
  }
  return { content, mentionedIds, mentions };
}
