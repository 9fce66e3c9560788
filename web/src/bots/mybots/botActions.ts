// What a bot's details panel and menu do beyond the cloud call itself: open a direct message with
// the bot, and delete the bot (with its local agent when asked).
import { cloudClient, isRecord, type BotAccount, type CloudClient } from '../../cloud';
import { refreshLocalBotIds } from '../../relay';
import { useAppStore } from '../../store';
import { errorText } from '../../shared';
import { localAgents, agentIdOfAccount } from '../localAgents';

/** The delete chooser's modes. */
export const DELETE_BOT_ONLY = 0;
export const DELETE_BOT_AND_AGENT = 1;
export type DeleteMode = typeof DELETE_BOT_ONLY | typeof DELETE_BOT_AND_AGENT;

export interface DeleteDeps {
  cloud: Pick<CloudClient, 'deleteBot' | 'getDMs'>;
  removeAgent: (agentId: string) => Promise<unknown>;
  setDMChannels: (list: Awaited<ReturnType<CloudClient['getDMs']>>) => void;
}

/**
 * Deletes the cloud bot and, in mode 1 with a bound agent, its local agent; then reloads the DM
 * list of `userId`. Answers whether the bot was deleted (a failed cloud delete changes nothing).
 */
export async function deleteBot(
  deps: DeleteDeps,
  botId: string,
  mode: DeleteMode,
  agentId: string | null,
  userId: string,
): Promise<boolean> {
  try {
    await deps.cloud.deleteBot(botId);
  } catch (e) {
    console.error('Failed to delete bot:', e);
    return false;
  }
  if (mode === DELETE_BOT_AND_AGENT && agentId) {
    try {
      await deps.removeAgent(agentIdOfAccount(agentId));
    } catch (e) {
      console.error('Failed to delete OpenClaw agent:', errorText(e));
    }
  }
  if (userId) {
    try {
      deps.setDMChannels(await deps.cloud.getDMs(userId));
    } catch (e) {
      console.error('Failed to reload DM list:', e);
    }
  }
  return true;
}

export const appDeleteDeps = (): DeleteDeps => ({
  cloud: cloudClient,
  removeAgent: localAgents.remove,
  setDMChannels: useAppStore.getState().setDMChannels,
});

/** The bound local agent of a bot (agent account without "openclaw/"), or null; failures give null. */
export async function boundAgentOf(botId: string, machineHash?: string): Promise<string | null> {
  try {
    const b = await cloudClient.getBotAgentBinding(botId, machineHash || undefined);
    return b?.bound && b.agent_id ? agentIdOfAccount(b.agent_id) : null;
  } catch (e) {
    console.error('Failed to read the bot binding:', e);
    return null;
  }
}

function idOfCreatedDm(answer: unknown): string {
  if (!isRecord(answer)) return '';
  if (typeof answer.id === 'string' && answer.id) return answer.id;
  if (isRecord(answer.data) && typeof answer.data.id === 'string') return answer.data.id;
  return typeof answer.dm_id === 'string' ? answer.dm_id : '';
}

/** Opens (or first creates) the direct message with a bot and leaves the settings dialog. */
export async function openBotDm(bot: BotAccount): Promise<boolean> {
  const store = useAppStore.getState();
  const userId = store.serverUser?.id;
  if (!userId) return false;
  const open = (id: string) => {
    const s = useAppStore.getState();
    s.setCurrentChannel(id);
    s.setDmMode(true);
    s.setUserSettingsOpen(false);
  };
  const existing = store.dmChannels.find((d) => d.friendId === bot.bot_id);
  if (existing) {
    open(existing.id);
    return true;
  }
  try {
    const id = idOfCreatedDm(await cloudClient.createDM(userId, [bot.bot_id]));
    if (!id) throw new Error('no conversation id');
    const entry = { id, friendId: bot.bot_id, friendName: bot.name || bot.bot_id, avatar: bot.avatar_url, unreadCount: 0, member_count: 2 };
    const s = useAppStore.getState();
    s.setDMChannels([entry, ...s.dmChannels.filter((d) => d.id !== id)]);
    open(id);
    return true;
  } catch (e) {
    console.error('Failed to open DM with bot:', e);
    return false;
  }
}

/** After any change of the user's bots: the list of bots hosted here follows. */
export function afterBotsChanged(userId: string): void {
  if (userId) void refreshLocalBotIds(userId).catch((e: unknown) => console.error('refreshLocalBotIds failed:', e));
}
