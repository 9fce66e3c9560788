// The official-account card: add form, the result panel with the three platform values, the list.
import { useState } from 'react';
import { Check, Copy, Newspaper, Plus, Trash2 } from 'lucide-react';
import { showToast } from '../../frame';
import { copyText } from '../copyText';
import { BotPicker } from './BotPicker';
import { FormActions } from './FormActions';
import { ChannelField } from './WecomCard';
import { EMPTY_MP_FORM, type MpForm, type RovarazUruState } from './useRovarazUru';

const CHECK_MS = 1500;

function useCopied() {
  const [copied, setCopied] = useState<string | null>(null);
  const copy = async (key: string, value: string) => {
    if (!(await copyText(value))) return showToast('复制失败，请手动复制', 'error');
    setCopied(key);
    setTimeout(() => setCopied((k) => (k === key ? null : k)), CHECK_MS);
  };
  return { copied, copy };
}

export function MpCard({ page }: { page: RovarazUruState }) {
  const f = page.mpForm;
  const set = (patch: Partial<MpForm>) => f && page.setMpForm({ ...f, ...patch });
  const { copied, copy } = useCopied();
  const r = page.mpResult;
  const copyButton = (key: string, value: string, title = '复制') => (
    <button type="button" className="tdr-icon-btn" title={title} aria-label={title} onClick={() => void copy(key, value)}>
      {copied === key ? <Check size={14} /> : <Copy size={14} />}
    </button>
  );
  return (
    <section className="channel-card" data-testid="mp-card">
      <header className="channel-card__head">
        <span className="channel-card__icon channel-card__icon--mp">
          <Newspaper size={18} />
        </span>
        <span className="channel-card__title">
          <strong>企业公众号</strong>
          <small>{page.mpAccounts.length} 个已配置</small>
        </span>
        {!f && !r ? (
          <button type="button" className="tdr-btn tdr-btn--primary" onClick={() => page.setMpForm({ ...EMPTY_MP_FORM })}>
            <Plus size={14} /> 添加企业公众号
          </button>
        ) : null}
      </header>

      {r ? (
        <div className="channel-result" data-testid="mp-result">
          <strong>配置完成，请到公众号后台提交服务器配置</strong>
          <p>把这 3 个值填到公众号后台「设置与开发 → 基本配置 → 服务器配置」，然后提交（先保存，再填地址，顺序不能反）：</p>
          {(
            [
              ['url', 'URL（服务器地址）', r.callback_url ?? ''],
              ['token', 'Token', r.token ?? ''],
              ['aes', 'EncodingAESKey', r.encoding_aes_key ?? ''],
            ] as const
          ).map(([key, label, value]) => (
            <div key={key} className="channel-result__row">
              <span>{label}</span>
              <code>{value}</code>
              {copyButton(key, value)}
            </div>
          ))}
          <div className="bot-form__actions">
            <button type="button" className="tdr-btn tdr-btn--primary" onClick={page.closeMpResult}>
              完成
            </button>
          </div>
        </div>
      ) : f ? (
        <div className="channel-form">
          <ChannelField label="公众号名字（用于显示）" placeholder="例如：汐朵AI" value={f.name} testId="mp-name" onChange={(v) => set({ name: v })} />
          <ChannelField label="AppID" placeholder="wx1234…" value={f.appid} testId="mp-appid" onChange={(v) => set({ appid: v })} />
          <ChannelField label="AppSecret" type="password" placeholder="AppSecret" value={f.appSecret} testId="mp-secret" onChange={(v) => set({ appSecret: v })} />
          <ChannelField label="Token" placeholder="留空自动生成；也可填入公众号平台生成的值" value={f.token} onChange={(v) => set({ token: v })} />
          <ChannelField label="EncodingAESKey" placeholder="留空自动生成；也可填入公众号平台生成的值" value={f.aesKey} onChange={(v) => set({ aesKey: v })} />
          <BotPicker bots={page.localBots} value={f.chosenBot} onChange={(v) => set({ chosenBot: v })} />
          <FormActions saving={page.saving} saveLabel="保存" onCancel={() => page.setMpForm(null)} onSave={() => void page.saveMp()} />
        </div>
      ) : null}

      <div className="channel-list">
        <div className="channel-list__head">
          <span>已配置的企业公众号</span>
        </div>
        {page.mpAccounts.length === 0 ? (
          <div className="channel-list__empty">还没有配置企业公众号，点击上方「添加企业公众号」开始接入</div>
        ) : (
          page.mpAccounts.map((a) => (
            <div key={a.slug} className="channel-row" data-testid="mp-row">
              <div className="channel-row__top">
                <strong>{a.name}</strong>
                <span className={`channel-status channel-status--${a.status === 'active' ? 'green' : 'grey'}`}>
                  {a.status === 'active' ? '已启用' : a.status || '—'}
                </span>
                <button type="button" className="tdr-icon-btn" title="删除" aria-label="删除" onClick={() => void page.deleteMp(a.slug)}>
                  <Trash2 size={14} />
                </button>
              </div>
              <dl className="channel-row__facts">
                <dt>AppID</dt>
                <dd>{a.appid || '—'}</dd>
                <dt>机器人</dt>
                <dd>
                  {(a.bot_id && page.allBots[a.bot_id]?.name) || a.bot_id}
                  {a.bot_id && page.deviceNames[a.bot_id] ? <small> · {page.deviceNames[a.bot_id]}</small> : null}
                </dd>
                <dt>回调地址</dt>
                <dd>
                  <code>{a.callback_url || '—'}</code>
                  {a.callback_url ? copyButton(`cb-${a.slug}`, a.callback_url, '复制回调地址') : null}
                </dd>
              </dl>
            </div>
          ))
        )}
      </div>
      <div className="channel-steps">
        <strong>配置步骤：</strong>
        <span>1. 填写上面的几个参数（公众号名字 / AppID / AppSecret / Token / EncodingAESKey）并保存。</span>
        <span>2. 把返回的回调 URL 填到微信公众号后台，开发者平台的消息推送 URL。</span>
        <span>3. Token 和 EncodingAESKey 要让公众号平台和此处保持一致。</span>
      </div>
    </section>
  );
}
