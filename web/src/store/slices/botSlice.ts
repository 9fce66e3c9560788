// Bot presence and the work bots are doing per channel: thinking flags, sessions, runs, event counts.
import { withoutKey, withoutKeys } from '../mapUtils';
import type { SliceCreator } from '../storeTypes';

export interface BotActions {
  setBotOnlineStatus: (botId: string, status: string) => void;
  setBotOnlineStatuses: (statuses: Record<string, string>) => void;
  setBotThinking: (channelId: string, on: boolean) => void;
  setBotThinkingBots: (channelId: string, botIds: string[]) => void;
  removeBotThinking: (channelId: string, botId: string) => void;
  setBotSession: (botId: string, sessionKey: string) => void;
  setBotRun: (botId: string, runId: string) => void;
  removeBotSessions: (botIds: readonly string[]) => void;
  resetChannelEventFeedback: (channelId: string) => void;
  addChannelEventFeedback: (channelId: string) => void;
  clearChannelEventFeedback: (channelId: string) => void;
}

export const createBotSlice: SliceCreator<BotActions> = (set) => ({
  setBotOnlineStatus: (botId, status) =>
    set((s) => ({ botOnlineStatuses: { ...s.botOnlineStatuses, [botId]: status } })),
  setBotOnlineStatuses: (statuses) =>
    set((s) => ({ botOnlineStatuses: { ...s.botOnlineStatuses, ...statuses } })),
  setBotThinking: (channelId, on) =>
    set((s) => ({
      botThinkingChannels: on
        ? { ...s.botThinkingChannels, [channelId]: true }
        : withoutKey(s.botThinkingChannels, channelId),
    })),
  setBotThinkingBots: (channelId, botIds) =>
    set((s) => ({ botThinkingBots: { ...s.botThinkingBots, [channelId]: botIds } })),
  removeBotThinking: (channelId, botId) =>
    set((s) => {
      const working = s.botThinkingBots[channelId];
      if (!working?.includes(botId)) return s;
      const rest = working.filter((id) => id !== botId);
      return {
        botThinkingBots:
          rest.length > 0 ? { ...s.botThinkingBots, [channelId]: rest } : withoutKey(s.botThinkingBots, channelId),
      };
    }),
  setBotSession: (botId, sessionKey) => set((s) => ({ botSessionMap: { ...s.botSessionMap, [botId]: sessionKey } })),
  setBotRun: (botId, runId) => set((s) => ({ botRunMap: { ...s.botRunMap, [botId]: runId } })),
  removeBotSessions: (botIds) =>
    set((s) => ({
      botSessionMap: withoutKeys(s.botSessionMap, botIds),
      botRunMap: withoutKeys(s.botRunMap, botIds),
    })),
  resetChannelEventFeedback: (channelId) =>
    set((s) => ({ channelEventFeedbacks: { ...s.channelEventFeedbacks, [channelId]: 0 } })),
  addChannelEventFeedback: (channelId) =>
    set((s) => {
      const working = s.botThinkingChannels[channelId] || (s.botThinkingBots[channelId]?.length ?? 0) > 0;
      if (!working) return s;
      return {
        channelEventFeedbacks: {
          ...s.channelEventFeedbacks,
          [channelId]: (s.channelEventFeedbacks[channelId] ?? 0) + 1,
        },
      };
    }),
  clearChannelEventFeedback: (channelId) =>
    set((s) => ({ channelEventFeedbacks: withoutKey(s.channelEventFeedbacks, channelId) })),
});
