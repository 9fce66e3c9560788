import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DeviceIdentity, browserEnv } from '../device';
import { resetAppStore, useAppStore } from '../store';
import { createRelay, type Relay, type RelayCloud } from './createRelay';
import { GatewayBridge } from './gatewayBridge';
import { fakeNative, FakeSocket, flush, quietConsole } from './testing';

const USER = { id: 'u00001', username: 'me' };
const BOT = '100000001';
const DM = `${BOT}99a`;

let relay: Relay;
let native: ReturnType<typeof fakeNative>;
let hashAsks: number;

beforeEach(async () => {
  quietConsole();
  resetAppStore();
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
  FakeSocket.instances = [];
  native = fakeNative({ connect_gateway: () => 'ok', gateway_rpc: () => 'queued' });
  const bridge = new GatewayBridge({}, native.deps);
  await bridge.connect();
  native.emit('gateway:connected', {});

  let ids = 0;
  hashAsks = 0;
  // The device's own kept answer, over a native side that counts its asks.
  const identity = new DeviceIdentity({
    ...browserEnv,
    invoke: async (cmd) => {
      if (cmd !== 'get_machine_hash') throw new Error(`no ${cmd}`);
      hashAsks += 1;
      return 'hash-A';
    },
  });
  const cloud = {
    getBots: async () => ({ devices: [{ device_id: 'hash-A', bots: [{ bot_id: BOT }] }] }),
    getAllBots: async () => [{ bot_id: BOT, name: '小助手', avatar_url: '' }],
    getBotAgentBinding: async () => ({ bound: true, agent_id: 'openclaw/main', device_id: 'hash-A' }),
    getDmChannelMembers: async () => [{ user_id: BOT, member_type: 'bot' }, { user_id: 'u00002', member_type: 'user' }],
    getChannelMembers: async () => [],
    generateMessageId: () => `reply-${++ids}`,
  } as unknown as RelayCloud;

  relay = createRelay({
    bridge,
    store: useAppStore,
    cloud,
    cloudBaseUrl: 'http://127.0.0.1:18800',
    invoke: native.deps.invoke,
    listen: native.deps.listen,
    machineHash: () => identity.machineHashFromCommand(),
    createSocket: (url) => new FakeSocket(url),
    sendBeacon: () => {},
    now: () => Date.now(),
  });
});

afterEach(() => {
  relay.serverSync.dispose();
  relay.dm.dispose();
  relay.presence.dispose();
  vi.restoreAllMocks();
});

describe('the wired relay', () => {
  it('carries a person\'s DM from the cloud socket to the local agent and its reply back as the bot', async () => {
    relay.serverSync.connect(USER.id, 'hash-A');
    const socket = FakeSocket.last();
    expect(socket.url).toBe('ws://127.0.0.1:18800/ws');
    socket.open();
    await flush(10);
    expect(relay.localBots.has(BOT)).toBe(true);

    socket.receive({ type: 'message', message_id: 'in-1', channel_id: DM, sender_id: 'u00002', content: '你好' });
    await flush(20);
    const send = native.calls.find((c) => c.cmd === 'gateway_rpc' && (c.args.method as string) === 'chat.send');
    expect(send?.args.params).toMatchObject({ sessionKey: `agent:main:dm-${DM}`, message: '你好' });

    native.emit('gateway:event', {
      type: 'event',
      event: 'session.message',
      payload: { sessionKey: `agent:main:dm-${DM}`, state: 'final', message: { role: 'assistant', content: '你好呀' } },
    });
    await flush(20);
    expect(socket.sent.at(-1)).toMatchObject({
      type: 'sync_message',
      message_id: 'reply-1',
      channel_id: DM,
      sender_id: BOT,
      sender_name: '小助手',
      content: '你好呀',
    });

    // The cloud's echo of the reply is stored once and not relayed again.
    socket.receive({ type: 'message', message_id: 'reply-1', channel_id: DM, sender_id: BOT, sender_type: 'bot', content: '你好呀' });
    await flush(10);
    expect(useAppStore.getState().serverMessages[DM].map((m) => m.id)).toEqual(['in-1', 'reply-1']);
    expect(native.calls.filter((c) => (c.args.method as string) === 'chat.send')).toHaveLength(1);
  });

  it('asks the native side for the machine hash once, not before every relayed mention', async () => {
    relay.serverSync.connect(USER.id, 'hash-A');
    const socket = FakeSocket.last();
    socket.open();
    await flush(10);
    for (const n of [1, 2, 3]) {
      socket.receive({ type: 'message', message_id: `g-${n}`, channel_id: 'g95', sender_id: 'u00002', content: `问题 ${n}`, mentioned_ids: [BOT] });
      await flush(20);
    }
    const sends = native.calls.filter((c) => (c.args.method as string) === 'chat.send');
    expect(sends.map((c) => (c.args.params as { message: string }).message.split('\n')[0])).toEqual(['问题 1', '问题 2', '问题 3']);
    expect(hashAsks).toBe(1);
  });

  it('sends a mention to its agent within the task of its message once the answers are kept, before the page renders', async () => {
    relay.serverSync.connect(USER.id, 'hash-A');
    const socket = FakeSocket.last();
    socket.open();
    await flush(10);
    const mention = (n: number) => ({ type: 'message', message_id: `g-${n}`, channel_id: 'g95', sender_id: 'u00002', content: `问题 ${n}`, mentioned_ids: [BOT] });
    const sends = () => native.calls.filter((c) => (c.args.method as string) === 'chat.send').length;
    socket.receive(mention(1)); // the first asks the cloud and the native side
    await flush(20);
    expect(sends()).toBe(1);

    // A render scheduled by the store change (as React schedules one) runs after the send.
    const order: string[] = [];
    const unsubscribe = useAppStore.subscribe(() => queueMicrotask(() => order.push('render')));
    socket.receive(mention(2));
    order.push(`sends ${sends()}`);
    await flush(20);
    unsubscribe();
    expect(order[0]).toBe('sends 2');
    expect(order).toContain('render');
  });
});
