// The WeCom and official-account page's data and actions: WeCom accounts (native list and status),
// official accounts (cloud), and the bots of this machine they can be bound to.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, isRecord, type BotAccount, type WecomAccount } from '../../cloud';
import { getMachineHash } from '../../device';
import { showToast } from '../../frame';
import { useAppStore } from '../../store';
import { errorText } from '../../shared';
import { isValidAgentId } from '../identity';
import { wecomStatusMap, type WecomAccountStatus } from '../wecomStatus';

export interface MpAccount {
  slug: string;
  name?: string;
  appid?: string;
  bot_id?: string;
  status?: string;
  callback_url?: string;
  token?: string;
  encoding_aes_key?: string;
}

export const EMPTY_WECOM_FORM = { accountId: '', name: '', botId: '', secret: '', chosenBot: '' };
export const EMPTY_MP_FORM = { name: '', appid: '', appSecret: '', token: '', aesKey: '', chosenBot: '' };
export type WecomForm = typeof EMPTY_WECOM_FORM;
export type MpForm = typeof EMPTY_MP_FORM;

const SAVE_STATUS_DELAY_MS = 1500;
const DELETE_STATUS_DELAY_MS = 1000;

/** The first check a WeCom form fails, as its toast; null when it passes. */
export function wecomFormProblem(f: WecomForm): string | null {
  const id = f.accountId.trim();
  if (!id) return '请填写账号 ID';
  if (!isValidAgentId(id)) return '账号 ID 只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64';
  if (!f.name.trim()) return '请填写企业微信名字';
  if (!f.botId.trim() || !f.secret.trim()) return '请填写 Bot ID 和 Secret';
  if (!f.chosenBot) return '请选择要绑定的汐朵机器人';
  return null;
}

/** The first check an official-account form fails, as its toast; null when it passes. */
export function mpFormProblem(f: MpForm): string | null {
  if (!f.name.trim()) return '请填写公众号名字';
  if (!f.appid.trim()) return '请填写 AppID';
  if (!f.appSecret.trim()) return '请填写 AppSecret';
  if (!f.chosenBot) return '请选择要绑定的汐朵机器人';
  return null;
}

/** The list with `account` in place of one of the same id, moved to the end. */
export const withAccount = (list: readonly WecomAccount[], account: WecomAccount): WecomAccount[] => [
  ...list.filter((a) => a.accountId !== account.accountId),
  account,
];

export function useRovarazUru(givenUserId: string) {
  const storeUserId = useAppStore((s) => s.serverUser?.id ?? '');
  const userId = givenUserId || storeUserId;
  const [accounts, setAccounts] = useState<WecomAccount[]>([]);
  const [status, setStatus] = useState<Record<string, WecomAccountStatus>>({});
  const [localBots, setLocalBots] = useState<BotAccount[]>([]);
  const [deviceNames, setDeviceNames] = useState<Record<string, string>>({});
  const [allBots, setAllBots] = useState<Record<string, BotAccount>>({});
  const [mpAccounts, setMpAccounts] = useState<MpAccount[]>([]);
  const [loading, setLoading] = useState(false);
  const [wecomForm, setWecomForm] = useState<WecomForm | null>(null);
  const [mpForm, setMpForm] = useState<MpForm | null>(null);
  const [mpResult, setMpResult] = useState<MpAccount | null>(null);
  const [saving, setSaving] = useState(false);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  const refreshStatus = useCallback(async () => {
    try {
      setStatus(wecomStatusMap(await cloudClient.getWecomStatus()));
    } catch (e) {
      console.warn('[RovarazUru] status query failed:', e);
    }
  }, []);

  const later = useCallback(
    (ms: number) => timers.current.push(setTimeout(() => void refreshStatus(), ms)),
    [refreshStatus],
  );
  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  const reloadMp = useCallback(async () => {
    const items = await cloudClient.getMpAccounts(userId);
    setMpAccounts(items.filter(isRecord).map((a) => a as unknown as MpAccount));
  }, [userId]);

  useEffect(() => {
    let live = true;
    void (async () => {
      setLoading(true);
      try {
        const hash = await getMachineHash().catch(() => '');
        const [list, bots] = await Promise.all([cloudClient.getWecomAccounts(), cloudClient.getBots(userId)]);
        if (!live) return;
        setAccounts(Array.isArray(list) ? list : []);
        const devices = bots?.devices ?? [];
        const names: Record<string, string> = {};
        const byId: Record<string, BotAccount> = {};
        for (const d of devices)
          for (const b of d.bots ?? []) {
            names[b.bot_id] = d.device_name || '其他设备';
            byId[b.bot_id] = b;
          }
        setDeviceNames(names);
        setAllBots(byId);
        setLocalBots(devices.find((d) => hash && d.device_id === hash)?.bots ?? []);
      } catch (e) {
        console.error('[RovarazUru] load failed:', e);
      }
      try {
        await reloadMp();
      } catch (e) {
        console.warn('[RovarazUru] load mp accounts failed（后端 API 可能未就绪）:', e);
        if (live) setMpAccounts([]);
      }
      if (!live) return;
      setLoading(false);
      void refreshStatus();
    })();
    return () => {
      live = false;
    };
  }, [userId, reloadMp, refreshStatus]);

  const saveWecom = useCallback(async () => {
    if (!wecomForm) return;
    const problem = wecomFormProblem(wecomForm);
    if (problem) return showToast(problem, 'error');
    const binding = await cloudClient.getBotAgentBinding(wecomForm.chosenBot).catch(() => null);
    const agent = binding?.bound && binding.agent_id ? binding.agent_id : '';
    if (!agent) return showToast('选中的机器人还未绑定 AI 大脑，请先在「我的机器人」里完成绑定', 'error');
    const account: WecomAccount = {
      accountId: wecomForm.accountId.trim(),
      name: wecomForm.name.trim(),
      botId: wecomForm.botId.trim(),
      secret: wecomForm.secret.trim(),
      boundBotId: wecomForm.chosenBot,
      boundAgentId: agent,
    };
    const next = withAccount(accounts, account);
    setSaving(true);
    try {
      await cloudClient.saveWecomAccounts(next);
      setAccounts(next);
      setWecomForm(null);
      showToast('已保存，正在连接企业微信…', 'success');
      later(SAVE_STATUS_DELAY_MS);
    } catch (e) {
      showToast(`保存失败：${errorText(e)}`, 'error');
    } finally {
      setSaving(false);
    }
  }, [wecomForm, accounts, later]);

  const deleteWecom = useCallback(
    async (accountId: string) => {
      const next = accounts.filter((a) => a.accountId !== accountId);
      try {
        await cloudClient.saveWecomAccounts(next);
        setAccounts(next);
        showToast('已删除', 'success');
        later(DELETE_STATUS_DELAY_MS);
      } catch (e) {
        showToast(`删除失败：${errorText(e)}`, 'error');
      }
    },
    [accounts, later],
  );

  const saveMp = useCallback(async () => {
    if (!mpForm) return;
    const problem = mpFormProblem(mpForm);
    if (problem) return showToast(problem, 'error');
    setSaving(true);
    try {
      const created = await cloudClient.createMpAccount({
        uid: userId,
        name: mpForm.name.trim(),
        appid: mpForm.appid.trim(),
        app_secret: mpForm.appSecret.trim(),
        token: mpForm.token.trim(),
        encoding_aes_key: mpForm.aesKey.trim(),
        bot_id: mpForm.chosenBot,
      });
      setMpResult(created as unknown as MpAccount);
      setMpForm(null);
      await reloadMp().catch(() => undefined);
      showToast('公众号已保存', 'success');
    } catch (e) {
      showToast(`保存失败：${errorText(e)}`, 'error');
    } finally {
      setSaving(false);
    }
  }, [mpForm, userId, reloadMp]);

  const deleteMp = useCallback(async (slug: string) => {
    try {
      await cloudClient.deleteMpAccount(slug);
      setMpAccounts((list) => list.filter((a) => a.slug !== slug));
      showToast('已删除', 'success');
    } catch (e) {
      showToast(`删除失败：${errorText(e)}`, 'error');
    }
  }, []);

  return {
    accounts,
    status,
    localBots,
    deviceNames,
    allBots,
    mpAccounts,
    loading,
    saving,
    refreshStatus,
    wecomForm,
    setWecomForm,
    saveWecom,
    deleteWecom,
    mpForm,
    setMpForm,
    saveMp,
    deleteMp,
    mpResult,
    closeMpResult: () => setMpResult(null),
  };
}

export type RovarazUruState = ReturnType<typeof useRovarazUru>;
