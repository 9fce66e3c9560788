// The user's bots, their bindings to local agents and official accounts.
import type { CloudCore } from '../core';
import { fieldOr } from '../normalize';
import { del, enc, path, post, put, query } from '../requestInit';
import type { AgentBinding, BotAccount, CloudRecord, DeviceBots } from '../types';

export interface CreateBotBody {
  user_id: string;
  name: string;
  avatar_url?: string;
  soul?: string;
  machine_hash?: string;
  device_name?: string;
  knowledge_category?: string;
}

export interface BindAgentBody {
  agent_id: string;
  bot_id: string;
  uid: string;
  machine_hash: string;
  device_name?: string;
}

/** The body without optional fields that are empty. */
const withoutEmpty = <T extends object>(body: T): Partial<T> =>
  Object.fromEntries(Object.entries(body).filter(([, v]) => v !== undefined && v !== null && v !== '')) as Partial<T>;

export interface CreateMpAccountBody {
  uid: string;
  name: string;
  appid: string;
  app_secret: string;
  token: string;
  encoding_aes_key: string;
  bot_id: string;
}

export const botsApi = (core: CloudCore) => {
  const api = {
    getBots: (uid: string, machineHash?: string) =>
      core.request<{ devices: DeviceBots[] }>('/api/user/bots' + query({ uid, machine_hash: machineHash })),
    /** Every bot of the user, whichever device hosts it. */
    getAllBots: async (userId: string): Promise<BotAccount[]> => {
      const answer = await api.getBots(userId);
      if (!Array.isArray(answer?.devices)) throw new Error('Invalid bots response');
      return answer.devices.flatMap((device) => device.bots ?? []);
    },
    createBot: (body: CreateBotBody) => core.request<BotAccount>('/api/user/bots', post(withoutEmpty(body))),
    updateBot: (botId: string, changes: Partial<BotAccount>) =>
      core.request<BotAccount>(path`/api/user/bots/${botId}`, put(changes)),
    deleteBot: (botId: string) => core.request<CloudRecord>(path`/api/user/bots/${botId}`, del()),
    resetBotToken: (botId: string) => core.request<CloudRecord>(path`/api/user/bots/${botId}/token`, put()),
    migrateBotDevice: (uid: string, newDeviceId: string, botIds: string[]) =>
      core.request<CloudRecord>(
        '/api/user/bots/migrate-device',
        post({ uid, new_device_id: newDeviceId, bot_ids: botIds }),
      ),

    getOpenClawAgents: (machineHash?: string) =>
      core.request<CloudRecord>('/api/openclaw-agents' + query({ machine_hash: machineHash })),
    /** Binds a bot to a local agent; `agent_id` is "openclaw/" followed by the agent's id. */
    bindOpenClawAgent: (body: BindAgentBody) => core.request<CloudRecord>('/api/openclaw-agents/bind', post(body)),
    getBatchBotBindings: (botIds: string[], machineHash?: string) =>
      core.request<CloudRecord>(
        '/api/openclaw-agents/bots/bindings',
        post({ bot_ids: botIds, ...(machineHash ? { machine_hash: machineHash } : {}) }),
      ),
    getBotAgentBinding: (botId: string, machineHash?: string) =>
      core.request<AgentBinding>(path`/api/openclaw-agents/bot/${botId}` + query({ machine_hash: machineHash })),

    getMpAccounts: async (uid: string) =>
      fieldOr<CloudRecord[]>(await core.request(`/api/mp/accounts?uid=${enc(uid)}`), 'items', []),
    createMpAccount: (body: CreateMpAccountBody) => core.request<CloudRecord>('/api/mp/accounts', post(body)),
    deleteMpAccount: (slug: string) => core.request<CloudRecord>(path`/api/mp/accounts/${slug}`, del()),
  };
  return api;
};
