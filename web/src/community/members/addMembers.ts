// Which people the add-members dialog marks as already in the conversation, and what it sends.
import { textOf } from '../../shared';

/** The ids of the answer's `checked` list that are among `asked`. */
export function checkedAmong(answer: unknown, asked: readonly string[]): Set<string> {
  const checked = (answer as { checked?: unknown } | null)?.checked;
  const found = new Set(Array.isArray(checked) ? checked.map(textOf) : []);
  return new Set(asked.filter((id) => found.has(id)));
}

/** The selected ids that are not members yet, in the order of selection. */
export const newIds = (selected: ReadonlySet<string>, existing: ReadonlySet<string>): string[] =>
  [...selected].filter((id) => !existing.has(id));
