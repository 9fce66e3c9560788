// What the thinking row shows for the open conversation, from the relay's work state in the store.
import { hasBotIdLength } from '../../cloud';
import type { ConversationEntry, MemberEntry } from '../../store';

/** The open conversation's entries of the relay's work state. */
export interface ThinkingInput {
  channelId: string;
  /** A DM bot works in this conversation (`botThinkingChannels`). */
  dmThinking: boolean;
  /** The bots working in this conversation (`botThinkingBots`). */
  workingBots: readonly string[];
  /** Events of the current work (`channelEventFeedbacks`). */
  eventCount: number;
  dmChannels: readonly ConversationEntry[];
  members: readonly Pick<MemberEntry, 'id' | 'name'>[];
}

export interface ThinkingRowState {
  show: boolean;
  /** Shown with the label and the stop button while a bot works; null otherwise. */
  workerName: string | null;
  eventCount: number;
}

export const MAX_NAMED_WORKERS = 3;

export function workerNames(ids: readonly string[], members: ThinkingInput['members']): string {
  const names = ids.map((id) => members.find((m) => m.id === id)?.name ?? id);
  if (names.length <= MAX_NAMED_WORKERS) return names.join('、');
  return `${names.slice(0, MAX_NAMED_WORKERS).join('、')} 等多人`;
}

export function thinkingRow(input: ThinkingInput): ThinkingRowState {
  const { channelId, eventCount } = input;
  const dmEntry = input.dmChannels.find((d) => d.id === channelId);
  const dmThinking = input.dmThinking && !!dmEntry && hasBotIdLength(dmEntry.friendId);
  const working = input.workingBots.filter(hasBotIdLength);
  const botsWorking = working.length > 0 && !dmThinking;
  let workerName: string | null = null;
  if (dmThinking) workerName = dmEntry?.friendName || '机器人';
  else if (botsWorking) workerName = workerNames(working, input.members);
  return { show: dmThinking || botsWorking || eventCount > 0, workerName, eventCount };
}
