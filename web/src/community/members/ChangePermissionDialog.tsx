// "更改权限" of the community settings' member menu: the levels below the operator's own.
import { LevelChoices } from './ChoiceLists';
import type { MemberDialogProps } from './ChangeIdentityGroupDialog';
import { communityMemberLevel } from './communityMember';
import { assignableLevels } from './memberCardEntries';
import { MemberDialogFrame } from './MemberDialogFrame';
import { memberDialogPlace } from './placement';
import { useChangePermission } from './useMemberDialogs';

export interface ChangePermissionDialogProps extends MemberDialogProps {
  operatorLevel: number;
}

export function ChangePermissionDialog({ operatorLevel, ...props }: ChangePermissionDialogProps) {
  const change = useChangePermission(props);
  const levels = assignableLevels(operatorLevel, communityMemberLevel(props.member));
  return (
    <MemberDialogFrame
      place={memberDialogPlace(props.x, props.y, { right: 260, bottom: 300 })}
      width={220}
      title="更改权限"
      hint="只能设置低于自己权限的级别"
      onClose={props.onClose}
      testId="change-permission-dialog"
    >
      <LevelChoices levels={levels} busy={change.busy} withIcons onPick={(l) => void change.pick(l)} />
      {change.error ? <div className="admin-error">{change.error}</div> : null}
    </MemberDialogFrame>
  );
}
