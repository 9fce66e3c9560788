// The identity groups a picker offers: loaded each time it opens; a failure offers none.
import { useEffect, useState } from 'react';
import { fetchIdentityGroups } from '../identity/useIdentityGroups';
import type { IdentityGroup } from '../identity/identityGroup';

export function useGroupChoices(communityId: string | null | undefined, open: boolean) {
  const [groups, setGroups] = useState<IdentityGroup[]>([]);
  const [loading, setLoading] = useState(false);
  useEffect(() => {
    if (!open || !communityId) return;
    let live = true;
    setLoading(true);
    fetchIdentityGroups(communityId)
      .then((list) => live && setGroups(list))
      .catch((e) => {
        console.warn('[MemberCard] Failed to load identity groups:', e);
        if (live) setGroups([]);
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [communityId, open]);
  return { groups, loading };
}
