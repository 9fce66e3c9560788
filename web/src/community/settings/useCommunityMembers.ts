// The community's member list for the section "社团成员": loaded when the section is selected and
// again when the community changes while it is; kept while the dialog is closed.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, isRecord } from '../../cloud';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { toCommunityMember, type CommunityMember } from '../members/communityMember';
import { membersLoadError } from './communityMembers';

export function useCommunityMembers(serverId: string, selected: boolean) {
  const [members, setMembers] = useState<CommunityMember[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [removingId, setRemovingId] = useState<string | null>(null);
  const latest = useRef(0);

  const load = useCallback(async () => {
    if (!serverId) return;
    const ticket = ++latest.current;
    setLoading(true);
    setError(null);
    try {
      const list = await cloudClient.getMembers(serverId);
      if (ticket !== latest.current) return;
      setMembers((Array.isArray(list) ? list : []).filter(isRecord).map(toCommunityMember));
    } catch (e) {
      console.error('Failed to load members:', e);
      if (ticket === latest.current) setError(membersLoadError(errorText(e, '')));
    } finally {
      if (ticket === latest.current) setLoading(false);
    }
  }, [serverId]);

  useEffect(() => {
    if (selected) void load();
  }, [selected, load]);

  /** Removes a member from the community; true when the cloud accepted it (the row then goes). */
  const remove = async (member: CommunityMember): Promise<boolean> => {
    if (removingId) return false;
    setRemovingId(member.user_id);
    try {
      await cloudClient.removeMember(serverId, member.user_id);
      setMembers((list) => list.filter((m) => m.user_id !== member.user_id));
      return true;
    } catch (e) {
      console.error('Failed to remove member:', e);
      showToast(`移出失败：${errorText(e)}`);
      return false;
    } finally {
      setRemovingId(null);
    }
  };

  return { members, loading, error, load, search, setSearch, removingId, remove };
}
