// Keeps the store's per-channel bot rule in step with the channel data: a channel whose record says
// `allow_bot_at_members: false` stops bots from passing a reply on to other bots (the group relay
// reads the rule); one that says true allows it again. Channels without the field keep their rule.
import { useEffect } from 'react';
import { useAppStore, type ChannelNode, type Community } from '../store';

/** Every channel of the communities that states the field, with its value. */
export function statedBotRules(servers: readonly Community[]): Map<string, boolean> {
  const rules = new Map<string, boolean>();
  const visit = (node: ChannelNode) => {
    if (typeof node.allow_bot_at_members === 'boolean') rules.set(String(node.id), node.allow_bot_at_members);
    for (const child of node.channels ?? []) visit(child);
  };
  for (const community of servers) for (const node of community.channels ?? []) visit(node);
  return rules;
}

export function syncChannelBotRules(servers: readonly Community[]): void {
  const { channelBotRules, setChannelBotRule } = useAppStore.getState();
  for (const [channelId, allow] of statedBotRules(servers)) {
    if (channelBotRules[channelId]?.allowBotAtMembers !== allow) setChannelBotRule(channelId, { allowBotAtMembers: allow });
  }
}

export function useChannelBotRules(): void {
  const servers = useAppStore((s) => s.servers);
  useEffect(() => syncChannelBotRules(servers), [servers]);
}
