import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore } from '../store';
import { resetDeviceIdentity } from '../device';
import { RecentIds } from './recentIds';
import { ServerSync } from './serverSync';
import { fakeNative, FakeSocket, flush, quietConsole } from './testing';
import { BotPresence, BOT_PRESENCE_INTERVAL_MS, type PresenceCloud } from './botPresence';
import { useBotPresence } from './useBotPresence';
import { HEARTBEAT_INTERVAL_MS, useHeartbeat } from './useHeartbeat';
import { useServerSync } from './useServerSync';

const USER = { id: 'u00001', username: 'me' };

beforeEach(() => {
  vi.useFakeTimers();
  quietConsole();
  resetAppStore();
  resetDeviceIdentity({
    invoke: async (cmd) => (cmd === 'get_machine_hash' ? 'hash-A' : Promise.reject('no')),
    platform: () => 'Linux',
    userAgent: () => 'X11; Linux',
    hardwareConcurrency: () => 4,
    screenSize: () => '1x1',
    language: () => 'zh-CN',
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('useHeartbeat', () => {
  it('beats at once and every 30 s, at once again on a status change, and stops at logout', async () => {
    const heartbeat = vi.fn(async () => ({}));
    useAppStore.setState({ serverToken: 't', serverUser: USER, userStatus: 'online' });
    renderHook(() => useHeartbeat({ heartbeat }));
    await act(async () => flush());
    expect(heartbeat.mock.calls).toEqual([[USER.id, 'online']]);
    await act(async () => vi.advanceTimersByTimeAsync(HEARTBEAT_INTERVAL_MS));
    expect(heartbeat).toHaveBeenCalledTimes(2);
    await act(async () => useAppStore.getState().setUserStatus('busy'));
    expect(heartbeat.mock.calls[2]).toEqual([USER.id, 'busy']);
    await act(async () => useAppStore.getState().clearServerAuth());
    await act(async () => vi.advanceTimersByTimeAsync(HEARTBEAT_INTERVAL_MS * 3));
    expect(heartbeat).toHaveBeenCalledTimes(3);
  });
});

describe('useServerSync', () => {
  it('connects for the logged-in user, reconnects for another and closes at logout', async () => {
    FakeSocket.instances = [];
    const sync = new ServerSync({
      url: 'ws://x/ws',
      createSocket: (url) => new FakeSocket(url),
      now: () => Date.now(),
      sentIds: new RecentIds(() => Date.now()),
      onMessage: async () => {},
      onOpen: () => {},
    });
    const { result } = renderHook(() => useServerSync(sync));
    expect(FakeSocket.instances).toHaveLength(0);

    await act(async () => useAppStore.setState({ serverUser: USER }));
    await act(async () => flush());
    const first = FakeSocket.last();
    await act(async () => first.open());
    expect(result.current.isConnected).toBe(true);
    expect(first.sent[0]).toEqual({ type: 'register', user_id: USER.id, machine_hash: 'hash-A' });

    const id = result.current.syncMessage({ channelId: 'c1', content: 'hi' });
    expect(first.sent.at(-1)).toMatchObject({ type: 'sync_message', message_id: id, sender_id: USER.id, sender_type: 'user', sender_name: '用户' });
    expect(id).toMatch(/^msg_\d+_[0-9a-z]{9}$/);

    await act(async () => useAppStore.setState({ serverUser: { id: 'u00002', username: 'other' } }));
    await act(async () => flush());
    expect(first.closed).toBe(true);
    const second = FakeSocket.last();
    await act(async () => second.open());
    expect(second.sent[0]).toEqual({ type: 'register', user_id: 'u00002', machine_hash: 'hash-A' });

    await act(async () => useAppStore.getState().clearServerAuth());
    expect(second.closed).toBe(true);
    expect(result.current.isConnected).toBe(false);
    sync.dispose();
  });
});

describe('useBotPresence', () => {
  function presence() {
    const native = fakeNative();
    const beacons: [string, string][] = [];
    const cloud = {
      getBots: vi.fn(async () => ({
        devices: [
          { device_id: 'hash-A', device_name: 'here', bots: [{ bot_id: '100000001', name: 'a' }, { bot_id: '100000002', name: 'b' }] },
          { device_id: 'hash-B', device_name: 'far', bots: [{ bot_id: '100000009', name: 'c' }] },
        ],
      })),
      getBotAgentBinding: vi.fn(async (id: string) =>
        id === '100000001' ? { bound: true, agent_id: 'openclaw/a', device_id: 'hash-A' } : { bound: false },
      ),
      batchGetOnlineStatus: vi.fn(async () => ({ '100000009': 'online' })),
      syncBotStatus: vi.fn(async () => ({})),
      botOffline: vi.fn(async () => ({})),
    } satisfies PresenceCloud;
    const p = new BotPresence({
      cloud,
      store: useAppStore,
      machineHash: async () => 'hash-A',
      listen: native.deps.listen,
      sendBeacon: (url, body) => beacons.push([url, body]),
      cloudBaseUrl: 'http://127.0.0.1:18800',
    });
    return { p, native, cloud, beacons };
  }

  it('syncs the bound local bots at login, every 60 s, and follows the gateway', async () => {
    const { p, native, cloud } = presence();
    useAppStore.setState({ serverUser: USER });
    renderHook(() => useBotPresence(p));
    await act(async () => flush(20));
    expect(cloud.syncBotStatus.mock.calls).toEqual([['hash-A', USER.id, ['100000001']]]);
    expect(useAppStore.getState().botOnlineStatuses).toMatchObject({ '100000001': 'online', '100000009': 'online', '100000002': 'offline' });

    await act(async () => vi.advanceTimersByTimeAsync(BOT_PRESENCE_INTERVAL_MS));
    expect(cloud.syncBotStatus).toHaveBeenCalledTimes(2);

    await act(async () => native.emit('gateway:disconnected', {}));
    await act(async () => flush(20));
    expect(cloud.botOffline).toHaveBeenCalledWith('hash-A', USER.id);
    expect(useAppStore.getState().connected).toBe(false);
    await act(async () => vi.advanceTimersByTimeAsync(BOT_PRESENCE_INTERVAL_MS * 2));
    expect(cloud.syncBotStatus).toHaveBeenCalledTimes(2);

    await act(async () => native.emit('gateway:connected', {}));
    await act(async () => flush(20));
    expect(cloud.syncBotStatus).toHaveBeenCalledTimes(3);
    expect(useAppStore.getState().connected).toBe(true);
    p.dispose();
  });

  it('sends the offline beacon when the page unloads', async () => {
    const { p, beacons } = presence();
    useAppStore.setState({ serverUser: USER });
    renderHook(() => useBotPresence(p));
    await act(async () => flush(20));
    window.dispatchEvent(new Event('beforeunload'));
    expect(beacons).toEqual([['http://127.0.0.1:18800/api/bot/offline', JSON.stringify({ machine_hash: 'hash-A', uid: USER.id })]]);
    p.dispose();
  });
});
