// What the member card reports to its host after each choice; the host turns it into a notice or a
// reload (the chat member column shows one notice per type, the channel settings reload their list).

export type MemberCardFeedbackType =
  | 'profile'
  | 'copied'
  | 'copyFailed'
  | 'noPermission'
  | 'removedChannel'
  | 'removedCommunity'
  | 'permissionChanged'
  | 'identityGroupChanged'
  | 'error'
  | 'info';

export interface MemberCardFeedback {
  type: MemberCardFeedbackType;
  memberId?: string;
  message?: string;
  identityGroupId?: string | number;
  identityGroupName?: string;
  identityGroupColor?: string;
}

/** The fixed texts of a failed card action. */
export const CARD_FAILURES = {
  removeChannel: '移出频道失败',
  removeCommunity: '移出社团失败',
  changePermission: '更改权限失败',
  changeIdentityGroup: '更改身份组失败',
} as const;

export const MUTE_PENDING = '禁言功能开发中';
