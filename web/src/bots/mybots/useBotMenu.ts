// The bot menu's entries: copy the id, direct message, switch the agent's model, reset, delete.
import { useCallback, useState } from 'react';
import { cloudClient, type BotAccount } from '../../cloud';
import { showToast } from '../../frame';
import { copyText } from '../copyText';
import { agentIdOfAccount, localAgents } from '../localAgents';
import { afterBotsChanged, openBotDm } from './botActions';
import { useDeleteChooser } from './useDeleteChooser';

export function useBotMenu(bot: BotAccount, userId: string, onClose: () => void) {
  const [switchAgent, setSwitchAgent] = useState<string | null>(null);
  const chooser = useDeleteChooser(() => {
    afterBotsChanged(userId);
    onClose();
  });

  const copyId = useCallback(async () => {
    await copyText(bot.bot_id);
    onClose();
  }, [bot.bot_id, onClose]);

  const sendDm = useCallback(async () => {
    await openBotDm(bot);
    onClose();
  }, [bot, onClose]);

  const switchModel = useCallback(async () => {
    try {
      const b = await cloudClient.getBotAgentBinding(bot.bot_id);
      if (b?.bound && b.agent_id) return setSwitchAgent(agentIdOfAccount(b.agent_id));
      showToast('该机器人未绑定 Agent，无法切换模型');
    } catch {
      showToast('获取 Agent 绑定信息失败');
    }
    onClose();
  }, [bot.bot_id, onClose]);

  const reset = useCallback(async () => {
    try {
      const b = await cloudClient.getBotAgentBinding(bot.bot_id);
      if (b?.bound && b.agent_id) await localAgents.clearSessions(agentIdOfAccount(b.agent_id));
      else afterBotsChanged(userId);
    } catch (e) {
      console.error('Failed to reset agent sessions:', e);
    }
    onClose();
  }, [bot.bot_id, userId, onClose]);

  const remove = useCallback(() => void chooser.open(bot), [chooser, bot]);

  return { copyId, sendDm, switchModel, reset, remove, chooser, switchAgent, closeSwitch: () => setSwitchAgent(null) };
}
