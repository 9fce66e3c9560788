import { describe, expect, it } from 'vitest';
import type { ChannelNode, Community } from '../store';
import { buildDisplayList, findNodeName, moveCommunity, reorderChannels, sortOrderItems } from './channelList';

const ch = (id: string, extra: Partial<ChannelNode> = {}): ChannelNode => ({ id, name: id.toUpperCase(), type: 'group', ...extra });
const cat = (id: string, channels: ChannelNode[]): ChannelNode => ({ id, name: id.toUpperCase(), type: 'category', channels });

// loose a, category x (b, c), category y (d), loose e listed last in the store
const tree = (): ChannelNode[] => [ch('a'), cat('x', [ch('b'), ch('c')]), cat('y', [ch('d')]), ch('e')];

const order = (nodes: ChannelNode[]) =>
  nodes.map((n) => (n.channels ? `${n.id}[${n.channels.map((c) => c.id).join(',')}]` : n.id)).join(' ');

describe('display list', () => {
  it('puts loose channels above the first category, each category followed by its channels', () => {
    const rows = buildDisplayList(tree());
    expect(rows.map((r) => `${r.type}:${r.channel.id}${r.parentCategory ? `<${r.parentCategory}` : ''}`)).toEqual([
      'group:a',
      'group:e',
      'category:x',
      'group:b<x',
      'group:c<x',
      'category:y',
      'group:d<y',
    ]);
  });

  it('decides category or channel by the children list, not the type', () => {
    const rows = buildDisplayList([
      { id: 'k', name: 'K', type: 'group', channels: [] },
      { id: 'm', name: 'M', type: 'category' },
    ]);
    expect(rows.map((r) => [r.type, r.channel.id])).toEqual([
      ['group', 'm'],
      ['category', 'k'],
    ]);
  });

  it('finds names at top level and inside categories, else the empty string', () => {
    const community = { channels: tree() } as Community;
    expect(findNodeName(community, 'x')).toBe('X');
    expect(findNodeName(community, 'c')).toBe('C');
    expect(findNodeName(community, 'zz')).toBe('');
  });
});

describe('dragging a channel', () => {
  it.each([
    ['a', 'a', null],
    // downwards: lands just after the target
    ['a', 'e', 'e a x[b,c] y[d]'],
    // upwards within a category: just before the target
    ['c', 'b', 'a e x[c,b] y[d]'],
    // onto another category's channel: stays in its own category
    ['b', 'd', 'a e x[c,b] y[d]'],
    ['d', 'a', 'a e x[b,c] y[d]'],
    ['a', 'missing', null],
  ])('%s onto %s', (dragged, target, expected) => {
    const next = reorderChannels(tree(), dragged, target);
    expect(next === null ? null : order(next)).toBe(expected);
  });

  it('keeps every channel node whole and collapsed categories included', () => {
    const nodes = [ch('a', { description: 'keep me', allow_bot_at_members: false }), cat('x', [ch('b')])];
    const next = reorderChannels(nodes, 'b', 'a')!;
    expect(next[0]).toEqual(nodes[0]);
    expect(order(next)).toBe('a x[b]');
  });
});

describe('dragging a community', () => {
  const servers = ['p', 'q', 'r'].map((id) => ({ id }) as Community);
  it('moves it to the target index and numbers the order from 0', () => {
    const next = moveCommunity(servers, 'p', 'r')!;
    expect(next.map((c) => c.id)).toEqual(['q', 'r', 'p']);
    expect(sortOrderItems(next)).toEqual([
      { id: 'q', sort_order: 0 },
      { id: 'r', sort_order: 1 },
      { id: 'p', sort_order: 2 },
    ]);
    expect(moveCommunity(servers, 'q', 'q')).toBeNull();
  });
});
