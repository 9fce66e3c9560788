// Changes of a community's channel tree that the structure dialogs make after the cloud agreed. Pure
// functions over the store's records.
import type { ChannelNode } from '../../store';

/**
 * The channel moved into the category `categoryId` (appended to its channels), or to the end of the
 * top level for the empty string or a category that is not there. The moved copy carries the new
 * `category_id` (none at the top level).
 */
export function moveChannel(tree: readonly ChannelNode[], channelId: string, categoryId: string): ChannelNode[] {
  let moved: ChannelNode | undefined;
  const rest: ChannelNode[] = [];
  for (const node of tree) {
    if (node.id === channelId) {
      moved = node;
      continue;
    }
    const inside = node.channels?.find((c) => c.id === channelId);
    if (inside) {
      moved = inside;
      rest.push({ ...node, channels: node.channels!.filter((c) => c.id !== channelId) });
    } else {
      rest.push(node);
    }
  }
  if (!moved) return [...tree];
  const target = categoryId ? rest.findIndex((n) => n.id === categoryId && Array.isArray(n.channels)) : -1;
  const copy: ChannelNode = { ...moved, category_id: target >= 0 ? categoryId : undefined };
  if (target < 0) return [...rest, copy];
  const next = [...rest];
  next[target] = { ...next[target], channels: [...(next[target].channels ?? []), copy] };
  return next;
}

/** The category goes; its channels stay, appended to the top level in their order, without a category. */
export function dissolveCategory(tree: readonly ChannelNode[], categoryId: string): ChannelNode[] {
  const category = tree.find((n) => n.id === categoryId);
  if (!category) return [...tree];
  const freed = (category.channels ?? []).map((c) => ({ ...c, category_id: undefined }));
  return [...tree.filter((n) => n.id !== categoryId), ...freed];
}
