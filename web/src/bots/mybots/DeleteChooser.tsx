// "删除机器人": delete the bot only, or the bot and its bound local agent.
import type { CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { Loader2 } from 'lucide-react';
import { DELETE_BOT_AND_AGENT, DELETE_BOT_ONLY } from './botActions';
import type { DeleteChooserState } from './useDeleteChooser';

export interface DeleteChooserProps {
  chooser: DeleteChooserState;
  /** Mode 1 is offered only for a bot of this machine. */
  allowAgent: boolean;
  /** Placed beside the menu; centred over the page without it. */
  style?: CSSProperties;
}

export function DeleteChooser({ chooser, allowAgent, style }: DeleteChooserProps) {
  if (!chooser.target) return null;
  const agentOption = allowAgent && chooser.agentId !== null;
  const card = (
    <div className="bot-delete" role="dialog" aria-label="删除机器人" style={style} onMouseDown={(e) => e.stopPropagation()}>
      <h3 className="bot-delete__title">删除机器人</h3>
      <p className="bot-delete__lead">此操作不可恢复，请选择删除方式：</p>
      <label className={`bot-delete__option${chooser.mode === DELETE_BOT_ONLY ? ' is-active' : ''}`}>
        <input type="radio" checked={chooser.mode === DELETE_BOT_ONLY} onChange={() => chooser.setMode(DELETE_BOT_ONLY)} />
        <span>
          <strong>仅删除汐朵机器人</strong>
          <small>保留绑定的 OpenClaw Agent</small>
        </span>
      </label>
      {allowAgent ? (
        <label className={`bot-delete__option${chooser.mode === DELETE_BOT_AND_AGENT ? ' is-active' : ''}${agentOption ? '' : ' is-disabled'}`}>
          <input
            type="radio"
            disabled={!agentOption}
            checked={chooser.mode === DELETE_BOT_AND_AGENT}
            onChange={() => chooser.setMode(DELETE_BOT_AND_AGENT)}
          />
          <span>
            <strong>删除汐朵机器人及绑定的 Agent</strong>
            <small>{chooser.agentId ? `同时删除 OpenClaw Agent: ${chooser.agentId}` : '未绑定 Agent'}</small>
          </span>
        </label>
      ) : null}
      <div className="bot-delete__actions">
        <button type="button" className="tdr-btn tdr-btn--ghost" onClick={chooser.close}>
          取消
        </button>
        <button type="button" className="tdr-btn tdr-btn--danger" disabled={chooser.busy} onClick={() => void chooser.confirm()}>
          {chooser.busy ? <Loader2 size={15} className="bot-spin" /> : null}
          {chooser.busy ? '删除中...' : '确定删除'}
        </button>
      </div>
    </div>
  );
  if (style) return createPortal(card, document.body);
  return createPortal(
    <div className="bot-delete__backdrop" onMouseDown={(e) => e.target === e.currentTarget && chooser.close()}>
      {card}
    </div>,
    document.body,
  );
}
