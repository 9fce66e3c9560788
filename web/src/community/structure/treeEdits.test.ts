import { describe, expect, it } from 'vitest';
import type { ChannelNode } from '../../store';
import { groupChannelIds } from './reloadCommunities';
import { randomTeamAvatar } from './teamAvatar';
import { dissolveCategory, moveChannel } from './treeEdits';

const tree = (): ChannelNode[] => [
  { id: 'loose', name: 'loose', type: 'group' },
  { id: 'c1', name: 'C1', type: 'category', channels: [{ id: 'a', name: 'a', category_id: 'c1' }, { id: 'b', name: 'b', category_id: 'c1' }] },
  { id: 'c2', name: 'C2', type: 'category', channels: [] },
];
const shape = (nodes: ChannelNode[]) => nodes.map((n) => (n.channels ? `${n.id}[${n.channels.map((c) => `${c.id}:${c.category_id ?? '-'}`).join(',')}]` : `${n.id}:${n.category_id ?? '-'}`));

describe('structure tree edits', () => {
  it.each([
    ['a channel into another category goes to its end', 'a', 'c2', ['loose:-', 'c1[b:c1]', 'c2[a:c2]']],
    ['a loose channel into a category', 'loose', 'c1', ['c1[a:c1,b:c1,loose:c1]', 'c2[]']],
    ['"无分类" puts it at the end of the top level', 'b', '', ['loose:-', 'c1[a:c1]', 'c2[]', 'b:-']],
    ['a category that is not there counts as none', 'a', 'gone', ['loose:-', 'c1[b:c1]', 'c2[]', 'a:-']],
    ['an unknown channel changes nothing', 'zzz', 'c2', ['loose:-', 'c1[a:c1,b:c1]', 'c2[]']],
  ])('moveChannel: %s', (_, channel, category, expected) => {
    expect(shape(moveChannel(tree(), channel, category))).toEqual(expected);
  });

  it('deleting a category keeps its channels, loose, at the end in their order', () => {
    expect(shape(dissolveCategory(tree(), 'c1'))).toEqual(['loose:-', 'c2[]', 'a:-', 'b:-']);
    expect(shape(dissolveCategory(tree(), 'nope'))).toEqual(shape(tree()));
  });
});

describe('community reload and default picture', () => {
  it('collects the group channels at any depth, by type else channel_type', () => {
    expect(
      groupChannelIds([
        { id: 'x', type: 'category', channels: [{ id: 'y', type: 'group' }, { id: 'z', channel_type: 'group' }] },
        { id: 'w', type: 'group' },
        { id: 'v', type: 'voice' },
      ]),
    ).toEqual(['y', 'z', 'w']);
  });

  it.each([
    [0, '/avatars/team_avatars/0101.jpg'],
    [0.999, '/avatars/team_avatars/0810.jpg'],
    [0.5, '/avatars/team_avatars/0506.jpg'],
  ])('random %s picks %s', (r, path) => {
    expect(randomTeamAvatar(() => r)).toBe(path);
  });
});
