// The sidebar's view of a community's channel tree: the flat display list, name lookup, and the
// channel order after a drag and drop. Pure functions over the store's records.
import type { ChannelNode, Community } from '../store';

export interface ChannelRowChannel {
  id: string;
  name: string;
  type: string;
}

export type DisplayRow =
  | { type: 'category'; channel: ChannelRowChannel; parentCategory?: undefined }
  | { type: 'group'; channel: ChannelRowChannel; parentCategory?: string };

/** In the sidebar a top-level node is a category exactly when it has a `channels` list. */
export const isSidebarCategory = (node: ChannelNode): boolean => Array.isArray(node.channels);

const rowChannel = (node: ChannelNode, type: string): ChannelRowChannel => ({
  id: String(node.id),
  name: String(node.name ?? ''),
  type,
});

/** Uncategorized channels first (in list order), then each category followed by its channels. */
export function buildDisplayList(channels: readonly ChannelNode[] | undefined): DisplayRow[] {
  if (!channels) return [];
  const rows: DisplayRow[] = [];
  for (const node of channels) {
    if (!isSidebarCategory(node)) rows.push({ type: 'group', channel: rowChannel(node, 'group') });
  }
  for (const category of channels) {
    if (!isSidebarCategory(category)) continue;
    const categoryId = String(category.id);
    rows.push({ type: 'category', channel: rowChannel(category, 'category') });
    for (const child of category.channels ?? []) {
      rows.push({ type: 'group', channel: rowChannel(child, 'group'), parentCategory: categoryId });
    }
  }
  return rows;
}

/** A top-level node with that id (category or channel), else a channel inside a category. */
export function findNode(community: Community | null | undefined, id: string | null | undefined): ChannelNode | null {
  if (!community || !id) return null;
  const top = community.channels.find((n) => n.id === id);
  if (top) return top;
  for (const node of community.channels) {
    const child = node.channels?.find((c) => c.id === id);
    if (child) return child;
  }
  return null;
}

export const findNodeName = (community: Community | null | undefined, id: string | null | undefined): string =>
  findNode(community, id)?.name ?? '';

/** The category a channel sits in, or null. */
export function categoryOf(community: Community | null | undefined, channelId: string): string | null {
  if (!community) return null;
  const parent = community.channels.find((n) => n.channels?.some((c) => c.id === channelId));
  return parent ? String(parent.id) : null;
}

/** The first top-level node of the community that is not a category (by its `type`). */
export function firstTopLevelChannel(community: Community | null | undefined): ChannelNode | null {
  return community?.channels.find((n) => n.type !== 'category') ?? null;
}

/**
 * The community's top-level list after dropping channel `draggedId` on channel `targetId`, or null
 * when nothing moves. The dragged channel takes the target's place in the overall order of channel
 * rows, but every channel keeps its own category: dropped in another category it only moves within
 * its own, to where the new overall order puts it. Categories keep their order.
 */
export function reorderChannels(
  channels: readonly ChannelNode[],
  draggedId: string,
  targetId: string,
): ChannelNode[] | null {
  if (draggedId === targetId) return null;
  const rows = buildDisplayList(channels).filter((r) => r.type === 'group');
  const from = rows.findIndex((r) => r.channel.id === draggedId);
  const to = rows.findIndex((r) => r.channel.id === targetId);
  if (from < 0 || to < 0) return null;
  const ordered = [...rows];
  const [moved] = ordered.splice(from, 1);
  ordered.splice(to, 0, moved);

  const fullNode = (row: DisplayRow): ChannelNode => {
    const top = channels.find((n) => n.id === row.channel.id && !isSidebarCategory(n));
    if (top) return top;
    for (const n of channels) {
      const child = n.channels?.find((c) => c.id === row.channel.id);
      if (child) return child;
    }
    return { ...row.channel };
  };

  const loose = ordered.filter((r) => r.parentCategory === undefined).map(fullNode);
  const categories = channels
    .filter(isSidebarCategory)
    .map((category) => ({
      ...category,
      channels: ordered.filter((r) => r.parentCategory === String(category.id)).map(fullNode),
    }));
  return [...loose, ...categories];
}

/** The list with `draggedId` moved to the index of `targetId`, or null when nothing moves. */
export function moveCommunity(servers: readonly Community[], draggedId: string, targetId: string): Community[] | null {
  if (draggedId === targetId) return null;
  const from = servers.findIndex((c) => c.id === draggedId);
  const to = servers.findIndex((c) => c.id === targetId);
  if (from < 0 || to < 0) return null;
  const next = [...servers];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

/** The cloud's order items for a community list: each id with its position from 0. */
export const sortOrderItems = (servers: readonly Community[]) =>
  servers.map((c, index) => ({ id: c.id, sort_order: index }));
