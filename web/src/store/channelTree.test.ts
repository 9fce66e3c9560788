import { resetAppStore, useAppStore } from './appStore';
import { channelTypeOf, isCategoryNode } from './channelTree';
import type { ChannelNode, Community } from './types';

const community = (): Community => ({
  id: 'g1',
  name: 'Guild',
  icon: '',
  owner_id: 'u1',
  role: 'owner',
  permission_level: 5,
  channels: [
    { id: 'cat', name: 'Cat', type: 'category', channels: [{ id: 'c1', name: 'one', type: 'group' }] },
    { id: 'legacy-cat', name: 'Old', channel_type: 'category' },
    { id: 'top', name: 'top', type: 'group' },
  ],
});

const tree = () => useAppStore.getState().servers.find((s) => s.id === 'g1')!.channels;
const ids = (nodes: ChannelNode[]): string => nodes.map((n) => (n.channels ? `${n.id}[${ids(n.channels)}]` : n.id)).join(',');

describe('channel tree actions', () => {
  beforeEach(() => {
    resetAppStore();
    useAppStore.getState().setServers([community()]);
  });

  it.each([
    ['into an existing category', { id: 'n', name: 'n', category_id: 'cat' }, 'cat[c1,n],legacy-cat,top'],
    ['into a category known by channel_type', { id: 'n', name: 'n', category_id: 'legacy-cat' }, 'cat[c1],legacy-cat[n],top'],
    ['nowhere for an unknown category', { id: 'n', name: 'n', category_id: 'ghost' }, 'cat[c1],legacy-cat,top'],
    ['nowhere for a category id naming a channel', { id: 'n', name: 'n', category_id: 'top' }, 'cat[c1],legacy-cat,top'],
    ['at top level without a category', { id: 'n', name: 'n' }, 'cat[c1],legacy-cat,top,n'],
  ])('addChannel puts a node %s', (_name, node, expected) => {
    useAppStore.getState().addChannel('g1', node);
    expect(ids(tree())).toBe(expected);
  });

  it.each([
    ['a child', 'c1', 'cat[],legacy-cat,top'],
    ['a top-level node', 'top', 'cat[c1],legacy-cat'],
  ])('deleteChannel removes %s', (_name, id, expected) => {
    useAppStore.getState().deleteChannel('g1', id);
    expect(ids(tree())).toBe(expected);
  });

  it('deleteCategory drops a top-level node with its channels', () => {
    useAppStore.getState().deleteCategory('g1', 'cat');
    expect(ids(tree())).toBe('legacy-cat,top');
  });

  it('renames and describes nodes at top level and one level down', () => {
    const { renameChannel, renameCategory, setChannelDescription } = useAppStore.getState();
    renameChannel('g1', 'c1', 'uno');
    renameCategory('g1', 'cat', 'Kat');
    setChannelDescription('g1', 'top', 'the top');
    expect(tree()[0]).toMatchObject({ name: 'Kat', channels: [{ id: 'c1', name: 'uno' }] });
    expect(tree()[2]).toMatchObject({ description: 'the top' });
  });

  it('addCategory appends at top level', () => {
    useAppStore.getState().addCategory('g1', { id: 'cat2', name: 'Two', type: 'category', channels: [] });
    expect(ids(tree())).toBe('cat[c1],legacy-cat,top,cat2[]');
  });

  it('leaves the state unchanged for an unknown community or node', () => {
    const before = useAppStore.getState().servers;
    useAppStore.getState().renameChannel('nope', 'c1', 'x');
    useAppStore.getState().deleteChannel('g1', 'ghost');
    expect(useAppStore.getState().servers).toBe(before);
  });
});

describe('node kinds', () => {
  it.each<[ChannelNode, string, boolean]>([
    [{ id: 'a', name: 'a', type: 'group' }, 'group', false],
    [{ id: 'a', name: 'a', channel_type: 'category' }, 'category', true],
    [{ id: 'a', name: 'a', channels: [] }, 'category', true],
    [{ id: 'a', name: 'a' }, 'group', false],
    [{ id: 'a', name: 'a', type: 'dm', channel_type: 'category' }, 'dm', true],
  ])('%o is %s', (node, type, category) => {
    expect(channelTypeOf(node)).toBe(type);
    expect(isCategoryNode(node)).toBe(category);
  });
});
