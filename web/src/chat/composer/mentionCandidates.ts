// The members the composer can mention, and how the popup lists and labels them.
import type { CloudRecord } from '../../cloud';
import { textOf as text } from '../../shared';

export interface MentionCandidate {
  id: string;
  name: string;
  memberType: string;
  status: string;
}

export function toCandidate(r: CloudRecord): MentionCandidate {
  const name = text(r.name);
  return {
    id: text(r.member_id) || text(r.user_id),
    name: name && name !== 'Unknown' ? name : text(r.username) || '未知',
    memberType: text(r.member_type) || 'user',
    status: 'online',
  };
}

/** Those whose name holds the search text, ignoring letter case (all for an empty search). */
export function filterCandidates(candidates: readonly MentionCandidate[], search: string): MentionCandidate[] {
  const needle = search.toLowerCase();
  return needle ? candidates.filter((c) => c.name.toLowerCase().includes(needle)) : [...candidates];
}

/** Each entry's label; names shown twice or more (ignoring case) get part of the id after them. */
export function candidateLabels(shown: readonly MentionCandidate[]): string[] {
  const counts = new Map<string, number>();
  for (const c of shown) counts.set(c.name.toLowerCase(), (counts.get(c.name.toLowerCase()) ?? 0) + 1);
  return shown.map((c) => {
    if ((counts.get(c.name.toLowerCase()) ?? 0) < 2) return c.name;
    const short = c.id.slice(0, 6);
    return c.memberType === 'bot' ? `${c.name} [机器人·${short}]` : `${c.name} [${short}]`;
  });
}
