// Pure edits of a community's channel tree. Each returns the same array when nothing changes.
import type { ChannelNode, Community } from './types';

export function isCategoryNode(node: ChannelNode): boolean {
  return node.type === 'category' || node.channel_type === 'category' || Array.isArray(node.channels);
}

/** The node's kind: its `type`, else `channel_type`, else category when it holds children. */
export function channelTypeOf(node: ChannelNode): string {
  return node.type ?? node.channel_type ?? (Array.isArray(node.channels) ? 'category' : 'group');
}

/** A cloud node with its `type` filled in. */
export function normalizeChannelNode(node: ChannelNode): ChannelNode {
  return { ...node, type: channelTypeOf(node) };
}

export function insertChannel(tree: ChannelNode[], node: ChannelNode): ChannelNode[] {
  if (!node.category_id) return [...tree, node];
  const index = tree.findIndex((n) => n.id === node.category_id && isCategoryNode(n));
  if (index < 0) return tree;
  const category = tree[index];
  const next = [...tree];
  next[index] = { ...category, channels: [...(category.channels ?? []), node] };
  return next;
}

/** Removes the node at top level and from every category's children. */
export function removeNode(tree: ChannelNode[], id: string): ChannelNode[] {
  let changed = false;
  const next: ChannelNode[] = [];
  for (const node of tree) {
    if (node.id === id) {
      changed = true;
      continue;
    }
    if (node.channels?.some((child) => child.id === id)) {
      changed = true;
      next.push({ ...node, channels: node.channels.filter((child) => child.id !== id) });
    } else {
      next.push(node);
    }
  }
  return changed ? next : tree;
}

export function removeTopLevel(tree: ChannelNode[], id: string): ChannelNode[] {
  return tree.some((n) => n.id === id) ? tree.filter((n) => n.id !== id) : tree;
}

/** Merges the patch into the node with that id, at top level or one level down. */
export function patchNode(tree: ChannelNode[], id: string, patch: Partial<ChannelNode>): ChannelNode[] {
  let changed = false;
  const next = tree.map((node) => {
    if (node.id === id) {
      changed = true;
      return { ...node, ...patch };
    }
    if (node.channels?.some((child) => child.id === id)) {
      changed = true;
      return {
        ...node,
        channels: node.channels.map((child) => (child.id === id ? { ...child, ...patch } : child)),
      };
    }
    return node;
  });
  return changed ? next : tree;
}

/** Applies `edit` to one community; the same list comes back when the id or the edit changes nothing. */
export function updateCommunity(
  servers: Community[],
  communityId: string,
  edit: (community: Community) => Community,
): Community[] {
  let changed = false;
  const next = servers.map((community) => {
    if (community.id !== communityId) return community;
    const edited = edit(community);
    if (edited !== community) changed = true;
    return edited;
  });
  return changed ? next : servers;
}

/** Edits the channel tree of one community. */
export function updateTree(
  servers: Community[],
  communityId: string,
  edit: (tree: ChannelNode[]) => ChannelNode[],
): Community[] {
  return updateCommunity(servers, communityId, (community) => {
    const channels = edit(community.channels);
    return channels === community.channels ? community : { ...community, channels };
  });
}
