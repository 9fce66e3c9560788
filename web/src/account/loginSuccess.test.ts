import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../native/testing';
import { resetAppStore, useAppStore } from '../store';
import { ACCOUNT_OWNER_KEY } from './accountData';
import { completeLogin } from './loginSuccess';
import { cloud, resetCloud } from './testing';

vi.mock('../cloud', async (importOriginal) => (await import('./testing')).withTestCloud(importOriginal));

const alice = { token: 'tok-a', user: { id: 'A00001', username: 'alice' } };
const bob = { token: 'tok-b', user: { id: 'B00002', username: 'bob' } };

let native: FakeNativeApi;
let written: unknown[];

beforeEach(() => {
  resetCloud();
  resetAppStore();
  written = [];
  native = installFakeNativeApi({
    commands: {
      write_tidaro_config: (args) => {
        written.push(args);
        return null;
      },
    },
  });
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  native.uninstall();
  vi.restoreAllMocks();
});

describe('completeLogin', () => {
  it('puts the session in place and loads experience, communities and direct messages', async () => {
    cloud.getUserXP.mockResolvedValue({ exp: 120 });
    cloud.getCommunitiesWithPermission.mockResolvedValue([
      { id: 'c95a', name: '开发者', avatar: '/a.png', owner_id: 'A00001', role: 'owner', permission_level: 5 },
    ]);
    cloud.getChannels.mockResolvedValue([
      { id: 'cat', name: '分类', channels: [{ id: 'ch', name: '闲聊', channel_type: 'group' }] },
    ]);
    cloud.getDMs.mockResolvedValue([{ id: 'd99', friendId: 'B00002', friendName: 'bob', unreadCount: 0, member_count: 2 }]);

    await completeLogin(alice);

    expect(cloud.setToken).toHaveBeenCalledWith('tok-a');
    const s = useAppStore.getState();
    expect(s.serverToken).toBe('tok-a');
    expect(s.serverUser).toEqual(alice.user);
    expect(s.totalExp).toBe(120);
    expect(s.servers).toEqual([
      {
        id: 'c95a',
        name: '开发者',
        icon: '/a.png',
        owner_id: 'A00001',
        role: 'owner',
        permission_level: 5,
        channels: [
          { id: 'cat', name: '分类', type: 'category', channels: [{ id: 'ch', name: '闲聊', channel_type: 'group', type: 'group' }] },
        ],
      },
    ]);
    expect(s.serverChannels.c95a).toEqual(s.servers[0].channels);
    expect(s.dmChannels.map((d) => d.id)).toEqual(['d99']);
  });

  it.each([
    ['the community list', () => cloud.getCommunitiesWithPermission.mockRejectedValue(new Error('down'))],
    ['one channel list', () => {
      cloud.getCommunitiesWithPermission.mockResolvedValue([{ id: 'c1', name: 'x', owner_id: 'z', role: 'member', permission_level: 2 }]);
      cloud.getChannels.mockRejectedValue(new Error('down'));
    }],
  ])('a failure of %s leaves the community list empty', async (_label, fail) => {
    fail();
    await completeLogin(alice);
    expect(useAppStore.getState().servers).toEqual([]);
    expect(useAppStore.getState().serverUser).toEqual(alice.user);
  });

  it('keeps the default experience when it cannot be fetched', async () => {
    cloud.getUserXP.mockRejectedValue(new Error('down'));
    await completeLogin(alice);
    expect(useAppStore.getState().totalExp).toBe(0);
    expect(console.log).toHaveBeenCalledWith('Failed to fetch XP, using default');
  });

  it.each([
    [{ account: 'alice', remember: true }, { username: 'alice', remember: true }],
    [{ account: 'alice', remember: false }, {}],
  ])('a password login with %j remembers %j and never a password', async (choice, value) => {
    await completeLogin(alice, choice);
    expect(written).toEqual([{ key: 'credentials', value }]);
  });

  it('leaves the remembered login alone without a password login', async () => {
    await completeLogin(alice);
    expect(written).toEqual([]);
  });
});

describe('private data of the previous account', () => {
  const seed = () =>
    useAppStore.setState({
      drafts: { d99: '未发送' },
      groupChannels: [{ id: 'g95', friendId: 'g95', friendName: '群', unreadCount: 0, member_count: 3 }],
      notifications: [{ id: 1, type: 'friend_request', data: {}, isRead: false, createdAt: 0 }],
      friends: [{ friendship_id: 1 }],
      serverMessages: { d99: [] },
      lastDMChannelId: 'd99',
    });

  it('is dropped when a different account signs in', async () => {
    await completeLogin(alice);
    seed();
    useAppStore.getState().logout();
    await completeLogin(bob);
    const s = useAppStore.getState();
    expect(s.drafts).toEqual({});
    expect(s.groupChannels).toEqual([]);
    expect(s.notifications).toEqual([]);
    expect(s.friends).toEqual([]);
    expect(s.serverMessages).toEqual({});
    expect(s.lastDMChannelId).toBeNull();
    expect(localStorage.getItem(ACCOUNT_OWNER_KEY)).toBe('B00002');
  });

  it('is kept when the same account signs in again', async () => {
    await completeLogin(alice);
    seed();
    useAppStore.getState().logout();
    await completeLogin(alice);
    expect(useAppStore.getState().drafts).toEqual({ d99: '未发送' });
    expect(useAppStore.getState().groupChannels.map((g) => g.id)).toEqual(['g95']);
  });

  it('is dropped when nobody is known to own it', async () => {
    seed();
    await completeLogin(alice);
    expect(useAppStore.getState().drafts).toEqual({});
  });
});
