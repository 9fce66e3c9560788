// The WeCom card: add form, the accounts with their connection status, delete.
import { MessagesSquare, Plus, RefreshCw, Trash2 } from 'lucide-react';
import { absoluteAvatarUrl } from '../../frame';
import { avatarLetter, maskSecret } from '../deviceGroups';
import { statusLabel, statusOf } from '../wecomStatus';
import { BotPicker } from './BotPicker';
import { FormActions } from './FormActions';
import { EMPTY_WECOM_FORM, type RovarazUruState, type WecomForm } from './useRovarazUru';

function Field({ label, value, onChange, placeholder, type = 'text', testId }: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  placeholder: string;
  type?: string;
  testId?: string;
}) {
  return (
    <label className="bot-field">
      <span className="bot-field__label">{label}</span>
      <input className="bot-input" type={type} value={value} placeholder={placeholder} data-testid={testId} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export { Field as ChannelField };

export function WecomCard({ page }: { page: RovarazUruState }) {
  const f = page.wecomForm;
  const set = (patch: Partial<WecomForm>) => f && page.setWecomForm({ ...f, ...patch });
  return (
    <section className="channel-card" data-testid="wecom-card">
      <header className="channel-card__head">
        <span className="channel-card__icon channel-card__icon--wecom">
          <MessagesSquare size={18} />
        </span>
        <span className="channel-card__title">
          <strong>企业微信</strong>
          <small>{page.accounts.length} 个已配置</small>
        </span>
        {!f ? (
          <button type="button" className="tdr-btn tdr-btn--primary" onClick={() => page.setWecomForm({ ...EMPTY_WECOM_FORM })}>
            <Plus size={14} /> 添加企业微信
          </button>
        ) : null}
      </header>

      {f ? (
        <div className="channel-form">
          <Field
            label="账号 ID（机器路由用，仅字母/数字/下划线/连字符；建议用企业微信名字拼音）"
            placeholder="例如：sales、support-1"
            value={f.accountId}
            testId="wecom-account-id"
            onChange={(v) => set({ accountId: v })}
          />
          <Field label="企业微信名字（用于显示）" placeholder="例如：销售客服" value={f.name} testId="wecom-name" onChange={(v) => set({ name: v })} />
          <Field label="Bot ID" placeholder="企业微信 Bot ID" value={f.botId} testId="wecom-bot-id" onChange={(v) => set({ botId: v })} />
          <Field label="Secret" type="password" placeholder="企业微信 Secret" value={f.secret} testId="wecom-secret" onChange={(v) => set({ secret: v })} />
          <BotPicker bots={page.localBots} value={f.chosenBot} onChange={(v) => set({ chosenBot: v })} />
          <FormActions saving={page.saving} saveLabel="保存并连接" onCancel={() => page.setWecomForm(null)} onSave={() => void page.saveWecom()} />
        </div>
      ) : null}

      <div className="channel-list">
        <div className="channel-list__head">
          <span>已添加的企业微信</span>
          <button type="button" className="tdr-icon-btn" title="刷新状态" aria-label="刷新状态" onClick={() => void page.refreshStatus()}>
            <RefreshCw size={14} />
          </button>
        </div>
        {page.loading ? (
          <div className="channel-list__empty">加载中...</div>
        ) : page.accounts.length === 0 ? (
          <div className="channel-list__empty">还没有添加企业微信，点击上方「添加」开始接入</div>
        ) : (
          page.accounts.map((a) => {
            const label = statusLabel(statusOf(page.status, a.accountId));
            const bot = a.boundBotId ? page.allBots[a.boundBotId] : undefined;
            return (
              <div key={a.accountId} className="channel-row" data-testid="wecom-row">
                <div className="channel-row__top">
                  <span className={`channel-dot channel-dot--${label.tone}`} />
                  <strong>{a.name}</strong>
                  <span className="channel-row__bot">
                    <span className="bot-avatar bot-avatar--xs">
                      {bot?.avatar_url ? <img src={absoluteAvatarUrl(bot.avatar_url)} alt="" /> : avatarLetter(a.name, '企')}
                    </span>
                    {bot?.name || '未绑定机器人'}
                    {a.boundBotId && page.deviceNames[a.boundBotId] ? <small>· {page.deviceNames[a.boundBotId]}</small> : null}
                  </span>
                  <span className={`channel-status channel-status--${label.tone}`}>{label.text}</span>
                  <button type="button" className="tdr-icon-btn" title="删除" aria-label="删除" onClick={() => void page.deleteWecom(a.accountId)}>
                    <Trash2 size={14} />
                  </button>
                </div>
                <dl className="channel-row__facts">
                  <dt>Bot ID</dt>
                  <dd>{a.botId || '—'}</dd>
                  <dt>Secret</dt>
                  <dd>{a.secret ? maskSecret(a.secret) : '—'}</dd>
                </dl>
              </div>
            );
          })
        )}
      </div>
      {page.accounts.length > 0 ? (
        <p className="channel-warning">
          ⚠️ 同一个企业微信机器人（同一 BotID）同一时刻只能在一台电脑连接。如果多台电脑配置了同一个机器人，后连接的那台会挤掉先连接的那台。
        </p>
      ) : null}
    </section>
  );
}
