// "绑定汐朵机器人（作为大脑）": a choice among the bots hosted on this machine.
import type { BotAccount } from '../../cloud';
import { absoluteAvatarUrl } from '../../frame';
import { avatarLetter } from '../deviceGroups';

export interface BotPickerProps {
  bots: readonly BotAccount[];
  value: string;
  onChange: (botId: string) => void;
}

export function BotPicker({ bots, value, onChange }: BotPickerProps) {
  const chosen = bots.find((b) => b.bot_id === value);
  return (
    <label className="bot-field">
      <span className="bot-field__label">绑定汐朵机器人（作为大脑）</span>
      <span className="bot-picker">
        <span className="bot-avatar bot-avatar--sm">
          {chosen?.avatar_url ? <img src={absoluteAvatarUrl(chosen.avatar_url)} alt="" /> : avatarLetter(chosen?.name, '?')}
        </span>
        <select className="bot-input" value={value} onChange={(e) => onChange(e.target.value)} data-testid="bot-picker">
          <option value="">选择机器人…</option>
          {bots.map((b) => (
            <option key={b.bot_id} value={b.bot_id}>
              {b.name || b.bot_id}
            </option>
          ))}
        </select>
      </span>
    </label>
  );
}
