// What kind of conversation an id names, as the chat view tells them apart.
import { isGroupId } from '../cloud';
import type { ConversationEntry } from '../store';

/** A direct message: its id is among the direct-message list. */
export const isDmConversation = (id: string, dmChannels: readonly ConversationEntry[]): boolean =>
  dmChannels.some((d) => d.id === id);

export type ConversationKind = 'channel' | 'group' | 'dm';

/** Outside message mode a community channel; inside, a group chat when its id says so, else a DM. */
export const conversationKind = (id: string, dmMode: boolean): ConversationKind =>
  !dmMode ? 'channel' : isGroupId(id) ? 'group' : 'dm';
