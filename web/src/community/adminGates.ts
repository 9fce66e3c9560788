// What the community and channel settings offer, by the signed-in user's standing. The cloud decides
// in the end; an action it would refuse at the user's level is not offered, so it is never sent.
//
// Two levels are read, as the dialogs define them: the owner-only parts and the member dialogs go by
// the community's `role` ("owner" 5, "admin" 4, anything else 2); the profile, the identity groups
// and the channel's settings go by the user's level as the sidebar reads it (`communityLevel`),
// which is the level the cloud checks for them.
import type { Community } from '../store';
import {
  canManageStructure,
  canRemoveFromCommunity,
  canSetIdentityGroup,
  communityLevel,
  isAdminLevel,
  levelFromRole,
  type PermissionLevel,
} from './levels';
import { communityMemberLevel, isBotMember, type CommunityMember } from './members/communityMember';
import { assignableLevels } from './members/memberCardEntries';

export interface CommunitySettingsGates {
  /** "解散社团", and the buttons "添加机器人" and "邀请成员". */
  isOwner: boolean;
  /** "保存修改" of the community's profile and its icon. */
  canEditProfile: boolean;
  /** Creating, editing, deleting and moving identity groups. */
  canManageGroups: boolean;
  /** The level the member dialogs act with. */
  operator: PermissionLevel;
}

export function communitySettingsGates(community: Community | null | undefined): CommunitySettingsGates {
  const level = communityLevel(community);
  return {
    isOwner: community?.role === 'owner',
    canEditProfile: !!community && canManageStructure(level),
    canManageGroups: !!community && canManageStructure(level),
    operator: levelFromRole(community?.role),
  };
}

export interface MemberMenuGates {
  joinChannels: boolean;
  changeIdentityGroup: boolean;
  changePermission: boolean;
  remove: boolean;
}

/** The entries of the member menu besides "复制成员ID", for one member. */
export function memberMenuGates(operator: PermissionLevel, member: CommunityMember, isSelf: boolean): MemberMenuGates {
  const target = communityMemberLevel(member);
  return {
    joinChannels: isAdminLevel(operator),
    changeIdentityGroup: canSetIdentityGroup(operator, target, isSelf),
    changePermission: !isSelf && !isBotMember(member) && operator > target && assignableLevels(operator, target).length > 0,
    remove: member.role !== 'owner' && !isSelf && canRemoveFromCommunity(operator, target),
  };
}

export interface ChannelSettingsGates {
  /** "删除频道" for the owner, "退出频道" for everyone else. */
  isOwner: boolean;
  /** Saving the channel's name and description, and its bot rule (a channel admin and above). */
  canEdit: boolean;
}

export function channelSettingsGates(community: Community | null | undefined): ChannelSettingsGates {
  return {
    isOwner: community?.role === 'owner',
    canEdit: !!community && isAdminLevel(communityLevel(community)),
  };
}
