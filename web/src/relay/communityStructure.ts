// A community and its channels as the cloud lists them, in the store's shape.
import type { CloudRecord } from '../cloud';
import type { ChannelNode, Community } from '../store';
import { textOf as text } from '../shared';

/** A channel keeps its fields; `type` is its own, else `channel_type`, else by whether it has children. */
export function toChannelNode(ch: CloudRecord): ChannelNode {
  return {
    ...ch,
    id: text(ch.id),
    name: text(ch.name),
    type: ch.type ?? ch.channel_type ?? (Array.isArray(ch.channels) ? 'category' : 'group'),
    allow_bot_at_members: ch.allow_bot_at_members,
  };
}

export function toCommunity(c: CloudRecord, channels: CloudRecord[]): Community {
  return {
    id: text(c.id),
    name: text(c.name),
    icon: text(c.avatar),
    owner_id: text(c.owner_id),
    role: text(c.role),
    permission_level: Number(c.permission_level),
    channels: channels.map(toChannelNode),
  };
}
