// After a community was created: the user's communities, their channel trees and the unread counts
// of their channels, loaded afresh into the store.
import { cloudClient, type CloudRecord } from '../../cloud';
import { toCommunity } from '../../relay';
import { textOf } from '../../shared';
import { useAppStore, type ChannelNode } from '../../store';

/** The ids of every node of type "group" (else by `channel_type`), at any depth. */
export function groupChannelIds(nodes: readonly CloudRecord[]): string[] {
  const ids: string[] = [];
  const visit = (node: CloudRecord) => {
    if ((node.type ?? node.channel_type) === 'group') ids.push(textOf(node.id));
    if (Array.isArray(node.channels)) for (const child of node.channels as CloudRecord[]) visit(child);
  };
  for (const node of nodes) visit(node);
  return ids;
}

async function unreadOf(channels: readonly CloudRecord[]): Promise<Record<string, number>> {
  const ids = groupChannelIds(channels);
  if (ids.length === 0) return {};
  try {
    return await cloudClient.getChannelUnreadBatch(ids);
  } catch (e) {
    console.error('[Sidebar] Failed to fetch channel unread batch:', e);
    return {};
  }
}

/** Throws when the communities or a channel tree cannot be loaded; the store is then unchanged. */
export async function reloadCommunities(userId: string): Promise<void> {
  const communities = await cloudClient.getCommunitiesWithPermission(userId);
  const loaded = await Promise.all(
    communities.map(async (c) => {
      const channels = (await cloudClient.getChannels(textOf(c.id))) as CloudRecord[];
      return { community: toCommunity(c, channels), unread: await unreadOf(channels) };
    }),
  );
  const s = useAppStore.getState();
  s.setChannelUnreadCounts(Object.assign({}, ...loaded.map((l) => l.unread)) as Record<string, number>);
  s.setServers(loaded.map((l) => ({ ...l.community, channels: l.community.channels as ChannelNode[] })));
}
