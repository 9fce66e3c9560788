// "更改身份组" of the community settings' member menu: the community's groups, the present one inert.
import { GroupChoices } from './ChoiceLists';
import type { CommunityMember } from './communityMember';
import { MemberDialogFrame } from './MemberDialogFrame';
import { memberDialogPlace } from './placement';
import { useGroupChoices } from './useGroupChoices';
import { useChangeIdentityGroup } from './useMemberDialogs';

export interface MemberDialogProps {
  member: CommunityMember;
  guildId: string;
  x: number;
  y: number;
  onClose: () => void;
  onDone?: () => void;
}

export function ChangeIdentityGroupDialog(props: MemberDialogProps) {
  const { groups, loading } = useGroupChoices(props.guildId, true);
  const change = useChangeIdentityGroup(props);
  return (
    <MemberDialogFrame
      place={memberDialogPlace(props.x, props.y, { right: 260, bottom: 350 })}
      width={240}
      title="更改身份组"
      hint="每个成员只能拥有一个身份组"
      onClose={props.onClose}
      testId="change-group-dialog"
    >
      <GroupChoices
        groups={groups}
        loading={loading}
        currentId={props.member.identity_group_id}
        busy={change.busy}
        emptyText="暂无身份组"
        onPick={(g) => void change.pick(g)}
      />
      {change.error ? <div className="admin-error">{change.error}</div> : null}
    </MemberDialogFrame>
  );
}
