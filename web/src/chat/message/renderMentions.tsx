// A message's text as React nodes: plain pieces stay text (never markup), mentions become chips.
import type { ReactNode } from 'react';
import type { MemberEntry, MentionSpan } from '../../store';
import { mentionPieces } from './mentionPieces';

export function renderMentions(
  text: string,
  members: readonly Pick<MemberEntry, 'id' | 'name'>[],
  mentionedIds?: readonly string[] | null,
  mentions?: readonly MentionSpan[] | null,
): ReactNode[] {
  if (text === '') return [text];
  return mentionPieces(text, members, mentionedIds, mentions).map((p, i) =>
    p.kind === 'text' ? (
      p.text
    ) : (
      <span key={i} className="mention" data-user-id={p.id}>
        @{p.name}
      </span>
    ),
  );
}
