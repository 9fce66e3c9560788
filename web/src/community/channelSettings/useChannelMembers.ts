// The channel's members for the tab "频道成员": loaded when the tab is selected and again when the
// channel changes while it is; kept while the dialog is closed. A failure shows an empty list.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import type { MemberEntry } from '../../store';
import { channelMemberRows, toSettingsMember } from './channelMembers';

export function useChannelMembers(channelId: string, selected: boolean) {
  const [members, setMembers] = useState<MemberEntry[]>([]);
  const [loading, setLoading] = useState(false);
  const [search, setSearch] = useState('');
  const latest = useRef(0);

  const load = useCallback(async () => {
    if (!channelId) return;
    const ticket = ++latest.current;
    setLoading(true);
    try {
      const data = await cloudClient.getChannelMembers(channelId);
      if (ticket === latest.current) setMembers(channelMemberRows(data).map(toSettingsMember));
    } catch (e) {
      console.warn('[ChannelSettings] Failed to load members:', e);
      if (ticket === latest.current) setMembers([]);
    } finally {
      if (ticket === latest.current) setLoading(false);
    }
  }, [channelId]);

  useEffect(() => {
    if (selected) void load();
  }, [selected, load]);

  return { members, loading, search, setSearch, load };
}
