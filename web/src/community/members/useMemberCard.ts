// The member card's work: its entries for this member, and what each choice does (copying the id,
// the two pickers and their cloud calls, the removals); every outcome goes to the host as feedback.
import { useState } from 'react';
import { cloudClient } from '../../cloud';
import { useAppStore, type MemberEntry } from '../../store';
import type { IdentityGroup } from '../identity/identityGroup';
import { copyText } from '../useSidebarActions';
import { memberLevel, type PermissionLevel } from '../levels';
import { assignableLevels, cardOwnLevel, memberCardEntries, type MemberCardEntry } from './memberCardEntries';
import { CARD_FAILURES, MUTE_PENDING, type MemberCardFeedback } from './memberCardFeedback';
import { useGroupChoices } from './useGroupChoices';

export type CardPicker = 'none' | 'level' | 'group';

export interface MemberCardHost {
  member: MemberEntry;
  /** The channel whose member list opened the card; the open channel when absent. */
  channelId?: string;
  onClose: () => void;
  onFeedback: (feedback: MemberCardFeedback) => void;
}

export function useMemberCard({ member, channelId, onClose, onFeedback }: MemberCardHost) {
  const servers = useAppStore((s) => s.servers);
  const currentServerId = useAppStore((s) => s.currentServerId);
  const currentChannelId = useAppStore((s) => s.currentChannelId);
  const userId = useAppStore((s) => s.serverUser?.id);
  const [picker, setPicker] = useState<CardPicker>('none');
  const [busy, setBusy] = useState(false);

  const own = cardOwnLevel(servers, currentServerId);
  const target = memberLevel(member);
  const isSelf = userId !== undefined && userId !== null && String(userId) === member.id;
  const entries = memberCardEntries({ own, target, isSelf, isBot: member.memberType === 'bot' });
  const communityId = servers.some((c) => c.id === currentServerId) ? currentServerId : null;
  const channel = channelId || currentChannelId;
  const groups = useGroupChoices(communityId, picker === 'group');

  const done = (feedback: MemberCardFeedback) => {
    onFeedback(feedback);
    onClose();
  };

  const run = async (call: () => Promise<unknown>, success: MemberCardFeedback, failure: string) => {
    setBusy(true);
    try {
      await call();
      done(success);
    } catch (e) {
      console.error(`[MemberCard] ${failure}:`, e);
      done({ type: 'error', message: failure });
    } finally {
      setBusy(false);
    }
  };

  const choose = async (entry: MemberCardEntry) => {
    if (entry.disabled) return;
    if (entry.needsRight && !entry.allowed) return done({ type: 'noPermission' });
    switch (entry.action) {
      case 'profile':
        return done({ type: 'profile', memberId: member.id });
      case 'copyId':
        return done({ type: (await copyText(member.id)) ? 'copied' : 'copyFailed' });
      case 'changePermission':
        return setPicker('level');
      case 'changeIdentityGroup':
        return setPicker('group');
      case 'removeChannel':
        if (!channel || !communityId) return onClose();
        return run(
          () => cloudClient.removeChannelMember(channel, member.id),
          { type: 'removedChannel', memberId: member.id },
          CARD_FAILURES.removeChannel,
        );
      case 'removeCommunity':
        if (!communityId) return onClose();
        return run(
          () => cloudClient.removeMember(communityId, member.id),
          { type: 'removedCommunity', memberId: member.id },
          CARD_FAILURES.removeCommunity,
        );
      case 'mute':
        return done({ type: 'info', message: MUTE_PENDING });
    }
  };

  const chooseLevel = (level: PermissionLevel) => {
    if (!communityId || busy) return;
    return run(
      () => cloudClient.updateMemberPermission(communityId, member.id, level),
      { type: 'permissionChanged', memberId: member.id },
      CARD_FAILURES.changePermission,
    );
  };

  const chooseGroup = (group: IdentityGroup) => {
    if (!communityId || busy) return;
    return run(
      () => cloudClient.updateMemberIdentityGroup(communityId, member.id, group.id),
      {
        type: 'identityGroupChanged',
        memberId: member.id,
        identityGroupId: group.id,
        identityGroupName: group.name,
        identityGroupColor: group.color,
      },
      CARD_FAILURES.changeIdentityGroup,
    );
  };

  return {
    entries,
    target,
    picker,
    backToMenu: () => setPicker('none'),
    busy,
    levels: assignableLevels(own, target),
    groups,
    choose,
    chooseLevel,
    chooseGroup,
  };
}
