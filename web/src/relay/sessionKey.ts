// Agent session keys: the name under which the gateway keeps one conversation of one agent.

/** The agent id without a leading "openclaw/" or "openclaw-". */
export function bareAgentId(agentId: string): string {
  return agentId.startsWith('openclaw/') || agentId.startsWith('openclaw-') ? agentId.slice(9) : agentId;
}

/** "agent:<agent id>:<conversation>", e.g. agent:main:channel-123456 or agent:main:dm-42. */
export function agentSessionKey(agentId: string, conversation: string): string {
  return `agent:${bareAgentId(agentId)}:${conversation}`;
}

/** Conversation name of a group channel. */
export const groupConversation = (channelId: string) => `channel-${channelId}`;

/** Conversation name of a direct message. */
export const dmConversation = (channelId: string) => `dm-${channelId}`;

/** Conversation name of an official-account conversation: its last 8 characters. */
export const mpConversation = (channelKey: string) => `dm-${channelKey.slice(-8)}`;
