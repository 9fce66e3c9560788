import { renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { ConversationEntry } from '../../store';
import { forgetGroupAvatars, useGroupAvatars } from './useGroupAvatars';

const cloud = vi.hoisted(() => ({ getChannelMembers: vi.fn() }));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const group = (id: string, avatar?: string): ConversationEntry => ({ id, friendId: id, friendName: id, unreadCount: 0, member_count: 5, avatar });
const member = (avatar?: string) => ({ user_id: 'u', name: 'u', avatar });

beforeEach(() => {
  forgetGroupAvatars();
  cloud.getChannelMembers.mockReset();
});

describe('group pictures', () => {
  it('asks each group without a picture once, keeps the first four avatars, and has them at once when the list opens again', async () => {
    cloud.getChannelMembers.mockImplementation(async (id: string) =>
      id === 'g1' ? [member('/a.png'), member(), member('/c.png'), member('/d.png'), member('/e.png')] : [member('/x.png')],
    );
    const groups = [group('g1'), group('g2'), group('own', '/own.png')];
    const first = renderHook(() => useGroupAvatars(groups));
    await waitFor(() => expect(first.result.current).toEqual({ g1: ['/a.png', '', '/c.png', '/d.png'], g2: ['/x.png'] }));
    expect(cloud.getChannelMembers.mock.calls.map((c) => c[0])).toEqual(['g1', 'g2']);
    first.unmount();

    const again = renderHook(() => useGroupAvatars(groups));
    expect(again.result.current.g1).toEqual(['/a.png', '', '/c.png', '/d.png']);
    expect(cloud.getChannelMembers).toHaveBeenCalledTimes(2);
  });

  it('asks a group that got nothing or failed again at the next change of the list', async () => {
    cloud.getChannelMembers.mockRejectedValueOnce(new Error('down')).mockResolvedValueOnce([]).mockResolvedValue([member('/a.png')]);
    const { result, rerender } = renderHook(({ groups }) => useGroupAvatars(groups), { initialProps: { groups: [group('g1'), group('g2')] } });
    await waitFor(() => expect(result.current).toEqual({ g1: [], g2: [] }));
    rerender({ groups: [group('g1'), group('g2')] });
    await waitFor(() => expect(result.current).toEqual({ g1: ['/a.png'], g2: ['/a.png'] }));
    expect(cloud.getChannelMembers).toHaveBeenCalledTimes(4);
  });
});
