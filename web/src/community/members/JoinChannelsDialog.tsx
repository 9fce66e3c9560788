// "加入频道" of the community settings' member menu: tick channels, then the member is added to
// each, one after the other.
import type { MemberDialogProps } from './ChangeIdentityGroupDialog';
import { memberDisplayName } from './communityMember';
import { isEmptyJoinable, type JoinableChannel } from './joinableChannels';
import { MemberDialogFrame } from './MemberDialogFrame';
import { memberDialogPlace } from './placement';
import { useJoinChannels } from './useMemberDialogs';

export function JoinChannelsDialog(props: MemberDialogProps) {
  const join = useJoinChannels(props);
  const box = (c: JoinableChannel) => (
    <label key={c.id} className="join-channel">
      <input type="checkbox" checked={join.ticked.includes(c.id)} onChange={() => join.toggle(c.id)} data-testid={`join-${c.id}`} />
      <span># {c.name}</span>
    </label>
  );
  const footer = (
    <>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={props.onClose}>
        取消
      </button>
      <button
        type="button"
        className="tdr-btn tdr-btn--primary"
        disabled={join.ticked.length === 0 || join.busy}
        onClick={() => void join.submit()}
        data-testid="join-submit"
      >
        {join.busy ? '添加中...' : `添加(${join.ticked.length})`}
      </button>
    </>
  );
  return (
    <MemberDialogFrame
      place={memberDialogPlace(props.x, props.y, { right: 300, bottom: 420 })}
      width={280}
      title={`加入频道 — ${memberDisplayName(props.member)}`}
      onClose={props.onClose}
      testId="join-channels-dialog"
      footer={footer}
    >
      {join.loading ? (
        <div className="admin-spinner admin-spinner--small" aria-label="加载中" />
      ) : isEmptyJoinable(join.channels) ? (
        <div className="choice-empty">暂无可用频道</div>
      ) : (
        <>
          {join.channels.loose.length > 0 ? (
            <div className="join-group">
              <div className="join-group__name">未分类</div>
              {join.channels.loose.map(box)}
            </div>
          ) : null}
          {join.channels.categories.map((cat) => (
            <div key={cat.id} className="join-group">
              <div className="join-group__name">
                {cat.name} <span className="join-group__count">{cat.channels.length}</span>
              </div>
              {cat.channels.map(box)}
            </div>
          ))}
        </>
      )}
    </MemberDialogFrame>
  );
}
