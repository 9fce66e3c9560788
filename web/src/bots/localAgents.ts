// The native commands of local agents that the bot pages call, typed by name (the configured models
// come from the models area's `listAiProviders`).
import { invoke } from '../native';

/** One agent of the local gateway as the list gives it. */
export interface LocalAgent {
  id: string;
  name?: string;
  identityName?: string;
  identityEmoji?: string;
}

export const localAgents = {
  list: () => invoke<unknown>('list_agents'),
  register: (agentId: string, agentName: string, identityContent: string) =>
    invoke<string>('register_openclaw_agent', { agentId, agentName, identityContent }),
  remove: (agentId: string) => invoke<string>('delete_openclaw_agent', { agentId }),
  readIdentity: (agentId: string) => invoke<string>('read_openclaw_agent_file', { agentId, fileType: 'identity' }),
  writeIdentity: (agentId: string, content: string) =>
    invoke<string>('write_openclaw_agent_file', { agentId, fileType: 'identity', content }),
  writeSkill: (agentId: string, skillName: string, content: string) =>
    invoke<string>('write_openclaw_agent_skill', { agentId, skillName, content }),
  getModel: (agentId: string) => invoke<{ model: string | null; overridden?: boolean }>('get_agent_model', { agentId }),
  setModel: (agentId: string, provider: string, modelId: string) =>
    invoke<string>('set_agent_model', { agentId, provider, modelId }),
  /** No native command answers this name: the call fails (see the bot menu). */
  clearSessions: (agentId: string) => invoke<unknown>('clear_agent_sessions', { agentId }),
};

/** The local agent id of an agent account ("openclaw/" + id). */
export const agentIdOfAccount = (account: string): string => account.replace(/^openclaw\//, '');
/** The agent account of a local agent id. */
export const accountOfAgentId = (id: string): string => (id.startsWith('openclaw/') ? id : `openclaw/${id}`);
