// Creating a bot: the cloud bot first (the anchor: when it fails nothing else happens), then its
// local agent, its knowledge skills and its binding to this device. The later steps never undo
// the first; a failed agent registration or binding is reported so the dialog can say so.
import type { BotAccount, CloudClient } from '../../cloud';
import { errorText } from '../../shared';
import type { localAgents } from '../localAgents';

export type CreateCloud = Pick<CloudClient, 'createBot' | 'getKnowledgeDocs' | 'bindOpenClawAgent'>;
export type CreateAgents = Pick<typeof localAgents, 'register' | 'writeSkill'>;

export interface CreateBotInput {
  userId: string;
  name: string;
  agentId: string;
  avatarUrl: string;
  soul: string;
  identityContent: string;
  machineHash: string;
  deviceName: string;
  /** The knowledge category's code (template creation only). */
  knowledgeCode?: string;
}

export interface CreateBotResult {
  bot: BotAccount;
  /** The agent or its binding could not be made: the bot exists in the cloud only. */
  localFailed: boolean;
}

export const PARTIAL_CREATE_WARNING = '机器人已创建，但 agent 绑定失败。请稍后在「绑定openclaw agent」中手动绑定。';

/** An absolute web address reduced to its path; anything else unchanged. */
export function avatarPathOf(url: string): string {
  if (!/^https?:\/\//i.test(url)) return url;
  try {
    return new URL(url).pathname;
  } catch {
    return url;
  }
}

async function writeKnowledgeSkills(cloud: CreateCloud, agents: CreateAgents, agentId: string, code: string) {
  let docs: unknown[];
  try {
    docs = await cloud.getKnowledgeDocs(code);
  } catch (e) {
    console.error('[CreateBot] Failed to fetch knowledge docs:', e);
    return;
  }
  for (const doc of docs) {
    const { code: skillName, content } = (doc ?? {}) as { code?: unknown; content?: unknown };
    if (typeof skillName !== 'string' || !skillName || typeof content !== 'string' || !content) continue;
    try {
      await agents.writeSkill(agentId, skillName, content);
    } catch (e) {
      console.error('[CreateBot] Failed to write skill', skillName, errorText(e));
    }
  }
}

/** Fails only when the cloud bot cannot be created. */
export async function createBotWithAgent(
  cloud: CreateCloud,
  agents: CreateAgents,
  input: CreateBotInput,
): Promise<CreateBotResult> {
  const bot = await cloud.createBot({
    user_id: input.userId,
    name: input.name,
    avatar_url: avatarPathOf(input.avatarUrl),
    soul: input.soul,
    machine_hash: input.machineHash,
    device_name: input.deviceName,
    knowledge_category: input.knowledgeCode,
  });

  let localFailed = false;
  try {
    await agents.register(input.agentId, input.name, input.identityContent);
    console.log('[CreateBot] OpenClaw agent registered, agent_id:', input.agentId);
  } catch (e) {
    localFailed = true;
    console.warn('[CreateBot] Failed to create OpenClaw agent:', errorText(e));
  }
  if (input.knowledgeCode) await writeKnowledgeSkills(cloud, agents, input.agentId, input.knowledgeCode);
  try {
    await cloud.bindOpenClawAgent({
      agent_id: `openclaw/${input.agentId}`,
      bot_id: bot.bot_id,
      uid: input.userId,
      machine_hash: input.machineHash,
      device_name: input.deviceName,
    });
  } catch (e) {
    localFailed = true;
    console.error('[CreateBot] Agent created but bind failed:', errorText(e));
  }
  return { bot, localFailed };
}
