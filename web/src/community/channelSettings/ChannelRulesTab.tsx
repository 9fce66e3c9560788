// The tab "规则管理": whether the bots of this channel may mention other bots.
export interface ChannelRulesTabProps {
  on: boolean;
  canEdit: boolean;
  onFlip: () => void;
}

export function ChannelRulesTab({ on, canEdit, onFlip }: ChannelRulesTabProps) {
  return (
    <section data-testid="channel-rules">
      <h3 className="admin-section__title">规则管理</h3>
      <div className="admin-rule">
        <div className="admin-rule__text">
          <strong>允许机器人 @ 其他机器人</strong>
          <span>开启后，群聊中的机器人可以 @ 提及其他机器人</span>
        </div>
        <button
          type="button"
          role="switch"
          aria-checked={on}
          aria-label="允许机器人 @ 其他机器人"
          className={`admin-switch${on ? ' is-on' : ''}`}
          disabled={!canEdit}
          onClick={onFlip}
          data-testid="bot-rule-switch"
        >
          <span className="admin-switch__knob" />
        </button>
      </div>
      {!canEdit ? <p className="admin-note">仅频道管理员及以上可以修改频道规则。</p> : null}
    </section>
  );
}
