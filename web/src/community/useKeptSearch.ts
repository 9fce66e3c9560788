// The search of a settings member list, held by the section that shows the list so that a new
// search redraws that section alone, not the dialog around it; `kept` (held by the dialog, which
// stays mounted while closed) carries the last search over to the section's next showing.
import { useCallback, useState, type RefObject } from 'react';

export function useKeptSearch(kept: RefObject<string>): [string, (search: string) => void] {
  const [search, setSearch] = useState(() => kept.current);
  const change = useCallback(
    (next: string) => {
      kept.current = next;
      setSearch(next);
    },
    [kept],
  );
  return [search, change];
}
