// The bind dialog's work: list the local agents, read one agent's identity, create a cloud bot
// for it and bind the two.
import { useCallback, useEffect, useState } from 'react';
import { cloudClient, type BotAccount } from '../../cloud';
import { getMachineHash } from '../../device';
import { errorText } from '../../shared';
import type { BoundBot } from '../deviceGroups';
import { identityNameOf } from '../identity';
import { localAgents, agentIdOfAccount } from '../localAgents';
import { avatarPathOf } from '../create/createBot';
import { agentsOf, listFailureText, type ListedAgent } from './agentList';

export interface BindDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: (bot: BotAccount, agentAccount: string) => void;
  userId: string;
  botBindings: Readonly<Record<string, BoundBot>>;
  machineHash?: string;
  deviceName?: string;
}

const IDENTITY_WAIT_MS = 5000;

/** The identity text, or null when the read failed or took longer than five seconds. */
function readIdentity(agentId: string): Promise<string | null> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      console.warn('[BindDialog] load identity timeout, using fallback');
      resolve(null);
    }, IDENTITY_WAIT_MS);
    localAgents.readIdentity(agentId).then(
      (text) => {
        clearTimeout(timer);
        resolve(typeof text === 'string' ? text : null);
      },
      () => {
        clearTimeout(timer);
        resolve(null);
      },
    );
  });
}

export function useBindDialog(props: BindDialogProps) {
  const { isOpen, onSuccess, userId, machineHash, deviceName } = props;
  const [agents, setAgents] = useState<ListedAgent[] | null>(null);
  const [listError, setListError] = useState('');
  const [bound, setBound] = useState<Record<string, BoundBot>>({});
  const [target, setTarget] = useState<ListedAgent | null>(null);
  const [identity, setIdentity] = useState('');
  const [name, setName] = useState('');
  const [loadingName, setLoadingName] = useState(false);
  const [avatar, setAvatar] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const load = useCallback(async () => {
    setAgents(null);
    setListError('');
    try {
      setAgents(agentsOf(await localAgents.list()));
    } catch (e) {
      setAgents([]);
      setListError(listFailureText(e));
    }
  }, []);

  useEffect(() => {
    if (!isOpen) {
      setTarget(null);
      return;
    }
    void load();
  }, [isOpen, load]);

  const bindingOf = (a: ListedAgent) => bound[a.account] ?? props.botBindings[a.account];

  const startBind = useCallback(async (agent: ListedAgent) => {
    setTarget(agent);
    setError('');
    setAvatar('');
    setLoadingName(true);
    const text = await readIdentity(agentIdOfAccount(agent.id));
    setIdentity(text ?? '');
    setName((text && identityNameOf(text)) || agent.identityName || agent.name || '未命名');
    setLoadingName(false);
  }, []);

  const leaveBind = useCallback(() => {
    setTarget(null);
    void load();
  }, [load]);

  const bind = useCallback(async () => {
    const botName = name.trim();
    if (!target || !botName || !userId) return;
    setBusy(true);
    setError('');
    try {
      const hash = machineHash ?? (await getMachineHash());
      const bot = await cloudClient.createBot({
        user_id: userId,
        name: botName,
        avatar_url: avatarPathOf(avatar),
        soul: identity.trim(),
        machine_hash: hash,
        device_name: deviceName,
      });
      await cloudClient.bindOpenClawAgent({
        agent_id: target.account,
        bot_id: bot.bot_id,
        uid: userId,
        machine_hash: hash,
        device_name: deviceName,
      });
      const entry = { bot_id: bot.bot_id, bot_name: bot.name || botName, bot_avatar: bot.avatar_url };
      setBound((m) => ({ ...m, [target.account]: entry }));
      onSuccess(bot, target.account);
      leaveBind();
    } catch (e) {
      console.error('Failed to bind agent:', e);
      setError(errorText(e, '绑定失败，请重试'));
    } finally {
      setBusy(false);
    }
  }, [name, target, userId, machineHash, avatar, identity, deviceName, onSuccess, leaveBind]);

  return {
    agents,
    listError,
    load,
    bindingOf,
    target,
    startBind,
    leaveBind,
    name,
    setName,
    loadingName,
    avatar,
    setAvatar,
    error,
    busy,
    bind,
  };
}
