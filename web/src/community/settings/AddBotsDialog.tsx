// "添加机器人到社团": the user's bots by device, at most five ticked, added one after the other.
import { Bot, Check, Monitor } from 'lucide-react';
import { absoluteAvatarUrl, ModalShell } from '../../frame';
import { MAX_BOTS, type useAddBots } from './useAddBots';
import '../members/memberCard.css';

export function AddBotsDialog({ add }: { add: ReturnType<typeof useAddBots> }) {
  const full = add.selected.length >= MAX_BOTS;
  const footer = (
    <div className="admin-bots__footer">
      <span>
        已选 {add.selected.length}/{MAX_BOTS} 个机器人
      </span>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={add.close}>
        取消
      </button>
      <button
        type="button"
        className="tdr-btn tdr-btn--primary"
        disabled={add.selected.length === 0 || add.busy}
        onClick={() => void add.submit()}
        data-testid="add-bots-submit"
      >
        {add.busy ? '添加中...' : '确定'}
      </button>
    </div>
  );
  const empty = add.devices.every((d) => d.bots.length === 0);
  return (
    <ModalShell isOpen onClose={add.close} title="添加机器人到社团" size="sm" footer={footer}>
      <div data-testid="add-bots-dialog">
        <p className="group-dialog__lead">勾选要添加的机器人，可多选</p>
        {add.loading ? (
          <div className="admin-spinner" aria-label="加载中" />
        ) : empty ? (
          <div className="admin-empty">
            <Bot size={28} />
            <strong>暂无机器人</strong>
          </div>
        ) : (
          add.devices
            .filter((d) => d.bots.length > 0)
            .map((d) => (
              <div key={d.deviceId} className="admin-bots__device">
                <div className="admin-bots__device-name">
                  <Monitor size={14} />
                  {d.deviceName}
                </div>
                {d.bots.map((b) => {
                  const ticked = add.selected.includes(b.botId);
                  const locked = full && !ticked;
                  return (
                    <button
                      key={b.botId}
                      type="button"
                      className={`admin-bots__bot${ticked ? ' is-ticked' : ''}${locked ? ' is-locked' : ''}`}
                      disabled={locked}
                      aria-pressed={ticked}
                      onClick={() => add.toggle(b.botId)}
                      data-testid={`add-bot-${b.botId}`}
                    >
                      <span className="admin-bots__box">{ticked ? <Check size={12} strokeWidth={3} /> : null}</span>
                      <span className="admin-member__avatar is-bot">
                        {b.avatarUrl ? <img src={absoluteAvatarUrl(b.avatarUrl)} alt="" /> : <Bot size={18} />}
                      </span>
                      <span className="admin-member__text">
                        <span className="admin-member__name">{b.name || '未命名'}</span>
                        <span className="admin-member__sub">{b.botId}</span>
                      </span>
                    </button>
                  );
                })}
              </div>
            ))
        )}
        {add.error ? (
          <div className="admin-error" role="alert">
            {add.error}
          </div>
        ) : null}
      </div>
    </ModalShell>
  );
}
