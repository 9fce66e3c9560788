// The details panel of one bot: rename, avatar, token, binding, save, direct message.
import { useCallback, useEffect, useState } from 'react';
import { cloudBaseUrl, cloudClient, type BotAccount } from '../../cloud';
import { useAppStore } from '../../store';
import { errorText } from '../../shared';
import { openBotDm } from './botActions';

export interface BoundAgent {
  id: string;
  name: string;
}

/** Whether a bot's token may be reset here: a bot of this machine, or one the page knows no device of. */
export const mayResetToken = (deviceOf: Readonly<Record<string, string>>, botId: string, isCurrent: (d: string) => boolean) =>
  deviceOf[botId] === undefined || isCurrent(deviceOf[botId]);

const withoutBase = (url: string) => (url.startsWith(cloudBaseUrl) ? url.slice(cloudBaseUrl.length) : url);

export function useBotDetails(
  bot: BotAccount | null,
  onPatched: (botId: string, patch: Partial<BotAccount>) => void,
  onSaved: () => void,
) {
  const [shown, setShown] = useState<BotAccount | null>(bot);
  const [name, setName] = useState('');
  const [avatar, setAvatar] = useState('');
  const [nameChanged, setNameChanged] = useState(false);
  const [avatarChanged, setAvatarChanged] = useState(false);
  const [editing, setEditing] = useState(false);
  const [error, setError] = useState('');
  const [agent, setAgent] = useState<BoundAgent | null>(null);

  useEffect(() => {
    setShown(bot);
    setName(bot?.name ?? '');
    setAvatar('');
    setNameChanged(false);
    setAvatarChanged(false);
    setEditing(false);
    setError('');
    setAgent(null);
    if (!bot) return;
    let live = true;
    cloudClient
      .getBotAgentBinding(bot.bot_id)
      .then((b) => live && setAgent(b?.bound && b.agent_id && b.agent_name ? { id: b.agent_id, name: b.agent_name } : null))
      .catch((e: unknown) => console.error('Failed to read the bot binding:', e));
    return () => {
      live = false;
    };
  }, [bot]);

  const patch = useCallback(
    (p: Partial<BotAccount>) => {
      setShown((s) => (s ? { ...s, ...p } : s));
      if (shown) onPatched(shown.bot_id, p);
    },
    [shown, onPatched],
  );

  /** Ends name editing; a changed, non-blank name is saved at once (failures ignored). */
  const finishRename = useCallback(async () => {
    setEditing(false);
    if (!shown) return;
    const next = name.trim();
    if (!next || next === shown.name) return setName(shown.name);
    try {
      const answer = await cloudClient.updateBot(shown.bot_id, { name: next });
      const answered = answer?.name || next;
      setName(answered);
      patch({ name: answered });
      const s = useAppStore.getState();
      s.setDMChannels(s.dmChannels.map((d) => (d.friendId === shown.bot_id ? { ...d, friendName: answered } : d)));
    } catch (e) {
      console.error('Failed to rename bot:', e);
    }
  }, [shown, name, patch]);

  const chooseAvatar = useCallback((url: string) => {
    setAvatar(url);
    setAvatarChanged(true);
    setNameChanged(true);
  }, []);

  const resetToken = useCallback(async () => {
    if (!shown) return;
    try {
      const answer = await cloudClient.resetBotToken(shown.bot_id);
      if (typeof answer?.token === 'string') patch({ token: answer.token });
    } catch (e) {
      console.error('Failed to reset bot token:', e);
    }
  }, [shown, patch]);

  const save = useCallback(async () => {
    if (!shown) return;
    const changes: Partial<BotAccount> = {};
    if (nameChanged) changes.name = name.trim();
    if (avatarChanged) changes.avatar_url = withoutBase(avatar);
    try {
      const answer = await cloudClient.updateBot(shown.bot_id, changes);
      patch({ name: answer?.name ?? shown.name, avatar_url: answer?.avatar_url ? cloudBaseUrl + answer.avatar_url : '' });
      setNameChanged(false);
      setAvatarChanged(false);
      onSaved();
    } catch (e) {
      console.error('[SaveBot]', e);
      const status = (e as { status?: unknown })?.status;
      setError(errorText(e, '保存失败') + (typeof status === 'number' ? ` (HTTP ${status})` : ''));
    }
  }, [shown, nameChanged, name, avatarChanged, avatar, patch, onSaved]);

  return {
    bot: shown,
    name,
    setName,
    editing,
    startEditing: () => setEditing(true),
    finishRename,
    avatar,
    avatarChanged,
    nameChanged,
    chooseAvatar,
    error,
    agent,
    resetToken,
    save,
    sendDm: () => (shown ? openBotDm(shown) : Promise.resolve(false)),
  };
}
