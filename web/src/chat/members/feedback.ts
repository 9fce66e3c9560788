// What the member column shows and does when the member card reports an outcome.
import type { MemberCardFeedback } from '../../community';
import type { MemberEntry } from '../../store';

export type { MemberCardFeedback };

export type NoticeTone = 'success' | 'error' | 'info';

export interface FeedbackOutcome {
  notice: { text: string; tone: NoticeTone };
  reload: boolean;
}

export const NOTICE_MS = 2500;

export function feedbackOutcome(f: MemberCardFeedback): FeedbackOutcome {
  const n = (text: string, tone: NoticeTone, reload = false): FeedbackOutcome => ({ notice: { text, tone }, reload });
  switch (f.type) {
    case 'noPermission':
      return n('您的权限不足！', 'error');
    case 'copied':
      return n('成员ID已复制', 'success');
    case 'copyFailed':
      return n('复制失败', 'error');
    case 'removedChannel':
      return n('已移出频道', 'success', true);
    case 'removedCommunity':
      return n('已移出社团', 'success', true);
    case 'identityGroupChanged':
      return n('身份组已更改', 'success', true);
    case 'permissionChanged':
      return n('权限已更改', 'success', true);
    case 'profile':
      return n('成员资料功能开发中', 'info');
    case 'error':
      return n(f.message || '操作失败', 'error');
    case 'info':
    default:
      return n(f.message ?? '', 'info');
  }
}

/** A changed identity group shows at once, before the reload arrives. */
export function applyIdentityGroup(members: readonly MemberEntry[], f: MemberCardFeedback): MemberEntry[] | null {
  if (f.type !== 'identityGroupChanged' || !f.identityGroupColor || !f.memberId) return null;
  return members.map((m) =>
    m.id === f.memberId
      ? { ...m, identityGroupId: f.identityGroupId, identityGroupName: f.identityGroupName, identityGroupColor: f.identityGroupColor }
      : m,
  );
}
