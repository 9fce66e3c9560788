// The channels a member may be added to, from a community's top-level nodes: the channels outside
// any category first, then each category that holds channels.
import { textOf } from '../../shared';

export interface JoinableChannel {
  id: string;
  name: string;
}

export interface JoinableCategory {
  id: string;
  name: string;
  channels: JoinableChannel[];
}

export interface JoinableChannels {
  loose: JoinableChannel[];
  categories: JoinableCategory[];
}

type Node = Record<string, unknown>;

const asChannel = (n: Node): JoinableChannel => ({ id: textOf(n.id), name: textOf(n.name) });

export function joinableChannels(nodes: readonly Node[]): JoinableChannels {
  const loose: JoinableChannel[] = [];
  const categories: JoinableCategory[] = [];
  for (const node of nodes) {
    if (Array.isArray(node.channels)) {
      const channels = (node.channels as Node[]).map(asChannel);
      if (channels.length > 0) categories.push({ id: textOf(node.id), name: textOf(node.name) || '未命名分类', channels });
      continue;
    }
    const type = textOf(node.type || node.channel_type).toLowerCase();
    if (type && type !== 'category') loose.push(asChannel(node));
  }
  return { loose, categories };
}

export const isEmptyJoinable = (j: JoinableChannels): boolean => j.loose.length === 0 && j.categories.length === 0;
