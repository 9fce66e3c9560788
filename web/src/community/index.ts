// The community client's sidebar and the permission levels other areas compare against.
export { Sidebar } from './Sidebar';
export { PermissionExplanation } from './PermissionExplanation';
export { FriendsPage, ServiceTeamPage } from './screens';
export {
  PermissionLevel,
  PERMISSION_LEVEL_LABELS,
  PERMISSION_LEVEL_ICONS,
  PERMISSION_LEVEL_DETAILS,
  ROLE_DESCRIPTIONS,
  DEFAULT_BOT_PERMISSION_LEVEL,
  asPermissionLevel,
  canActOnMember,
  canManageLowerMember,
  canManageStructure,
  canSendMessages,
  communityLevel,
  isAdminLevel,
  isOwnerLevel,
  levelFromRole,
  levelsBelow,
  memberLevel,
} from './levels';
export { memberNameColor, DEFAULT_NAME_COLOR, OFFLINE_NAME_COLOR } from './nameColor';
export { MemberCard, type MemberCardProps } from './members/MemberCard';
export type { MemberCardFeedback } from './members/memberCardFeedback';
export { IDENTITY_GROUP_COLORS } from './identity/palette';
