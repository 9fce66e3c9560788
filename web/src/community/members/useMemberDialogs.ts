// The work of the three member dialogs of the community settings: adding a member to channels,
// giving a member an identity group, changing a member's level.
import { useEffect, useState } from 'react';
import { cloudClient, listOf } from '../../cloud';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import type { IdentityGroup } from '../identity/identityGroup';
import type { PermissionLevel } from '../levels';
import { isBotMember, type CommunityMember } from './communityMember';
import { joinableChannels, type JoinableChannels } from './joinableChannels';

export interface MemberDialogHost {
  member: CommunityMember;
  guildId: string;
  onClose: () => void;
  onDone?: () => void;
}

const finish = ({ onDone, onClose }: MemberDialogHost) => {
  onDone?.();
  onClose();
};

export function useJoinChannels(host: MemberDialogHost) {
  const { guildId, member } = host;
  const [channels, setChannels] = useState<JoinableChannels>({ loose: [], categories: [] });
  const [loading, setLoading] = useState(true);
  const [ticked, setTicked] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let live = true;
    setLoading(true);
    cloudClient
      .getChannels(guildId)
      .then((nodes) => live && setChannels(joinableChannels(listOf(nodes))))
      .catch((e) => {
        console.warn('[JoinChannelsDialog] Failed to load channels:', e);
        if (live) setChannels({ loose: [], categories: [] });
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [guildId]);

  const toggle = (id: string) => setTicked((t) => (t.includes(id) ? t.filter((x) => x !== id) : [...t, id]));

  const submit = async () => {
    if (ticked.length === 0 || busy) return;
    setBusy(true);
    const body = isBotMember(member)
      ? { user_ids: [], bot_ids: [member.user_id], role_ids: [] }
      : { user_ids: [member.user_id], bot_ids: [], role_ids: [] };
    const names = new Map([...channels.loose, ...channels.categories.flatMap((c) => c.channels)].map((c) => [c.id, c.name]));
    const failed: string[] = [];
    // One channel after the other, in the order they were ticked; a failure does not stop the rest.
    for (const id of ticked) {
      try {
        await cloudClient.addChannelMembers(id, body);
      } catch (e) {
        console.warn('[JoinChannelsDialog] Failed to add the member to', id, e);
        failed.push(names.get(id) || id);
      }
    }
    setBusy(false);
    if (failed.length > 0) showToast(`未能加入频道：${failed.join('、')}`);
    finish(host);
  };

  return { channels, loading, ticked, toggle, busy, submit };
}

/** A change that the dialog sends once; a failure keeps the dialog open and says why. */
function useMemberChange(host: MemberDialogHost) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const send = async (call: () => Promise<unknown>, failure: string) => {
    if (busy) return;
    setBusy(true);
    setError('');
    try {
      await call();
      finish(host);
    } catch (e) {
      console.error(`[MemberDialog] ${failure}:`, e);
      setError(`${failure}：${errorText(e)}`);
      setBusy(false);
    }
  };
  return { busy, error, send };
}

export function useChangeIdentityGroup(host: MemberDialogHost) {
  const change = useMemberChange(host);
  return {
    ...change,
    pick: (group: IdentityGroup) =>
      change.send(() => cloudClient.updateMemberIdentityGroup(host.guildId, host.member.user_id, group.id), '更改身份组失败'),
  };
}

export function useChangePermission(host: MemberDialogHost) {
  const change = useMemberChange(host);
  return {
    ...change,
    pick: (level: PermissionLevel) =>
      change.send(() => cloudClient.updateMemberPermission(host.guildId, host.member.user_id, level), '更改权限失败'),
  };
}
