// With nothing open, the first channel of the first community is opened.
import { useEffect } from 'react';
import { isCategoryNode, useAppStore, type ChannelNode, type Community } from '../../store';

/** The first node that is not a category, with each category's children in its place. */
export function firstOpenableChannel(servers: readonly Community[]): ChannelNode | null {
  const nodes = servers[0]?.channels ?? [];
  for (const node of nodes) {
    if (!isCategoryNode(node)) return node;
    const child = (node.channels ?? []).find((c) => !isCategoryNode(c));
    if (child) return child;
  }
  return null;
}

export function useFirstChannel(): void {
  const currentChannelId = useAppStore((s) => s.currentChannelId);
  const servers = useAppStore((s) => s.servers);
  const setCurrentChannel = useAppStore((s) => s.setCurrentChannel);
  useEffect(() => {
    if (currentChannelId !== null || servers.length === 0) return;
    const first = firstOpenableChannel(servers);
    if (first) setCurrentChannel(first.id);
  }, [currentChannelId, servers, setCurrentChannel]);
}
