// Where the page's own code spends a relayed group mention, outside the web view: the real store
// (with jsdom's local storage) and the real relay, wired by createRelay with a fake cloud (answers
// at once), a fake cloud socket and a fake native side (the gateway answers at once). Per message:
// the cloud pushes a mention of the bot, the relay sends chat.send, the gateway's final reply comes
// back and the relay posts the sync_message. Reported per message: the page code's CPU time, the
// count, characters and time of local storage writes, the store updates, the cloud calls.
//
//   cd web && npx vitest run --config bench/vitest.config.ts     (PROFILE_MESSAGES=2000)
import { expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore } from '../src/store';
import { createRelay, type RelayCloud } from '../src/relay/createRelay';
import { GatewayBridge } from '../src/relay/gatewayBridge';
import { fakeNative, FakeSocket, flush } from '../src/relay/testing';

const MESSAGES = Number(process.env.PROFILE_MESSAGES ?? 2000);
const USER = { id: '100001', username: 'me' };
const BOT = '100000001';
const FRIEND = '100002';
const CHANNEL = 'c100';

it(`relays ${MESSAGES} mentions`, async () => {
  for (const level of ['log', 'warn', 'info'] as const) vi.spyOn(console, level).mockImplementation(() => {});
  resetAppStore();
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
  const native = fakeNative({ connect_gateway: () => 'ok', gateway_rpc: () => ({ ok: true }) });
  const bridge = new GatewayBridge({}, native.deps);
  await bridge.connect();
  native.emit('gateway:connected', {});

  const cloudCalls: Record<string, number> = {};
  const counted = <A extends unknown[], R>(name: string, fn: (...a: A) => R) => (...a: A): R => {
    cloudCalls[name] = (cloudCalls[name] ?? 0) + 1;
    return fn(...a);
  };
  let ids = 0;
  const cloud = {
    getBots: async () => ({ devices: [{ device_id: 'hash-A', bots: [{ bot_id: BOT }] }] }),
    getAllBots: counted('getAllBots', async () => [{ bot_id: BOT, name: '潮汐', avatar_url: '' }]),
    getBotAgentBinding: counted('getBotAgentBinding', async () => ({ bound: true, agent_id: 'openclaw/main', device_id: 'hash-A' })),
    getChannelMembers: counted('getChannelMembers', async () => [
      { member_id: BOT, name: '潮汐' },
      { member_id: FRIEND, name: '小林' },
    ]),
    updateChannelReadStatus: counted('updateChannelReadStatus', async () => ({})),
    generateMessageId: () => `r${++ids}`,
  } as unknown as RelayCloud;
  const relay = createRelay({
    bridge,
    store: useAppStore,
    cloud,
    cloudBaseUrl: 'http://127.0.0.1:18800',
    invoke: native.deps.invoke,
    listen: native.deps.listen,
    getMachineHash: async () => 'hash-A',
    machineHashFromCommand: async () => 'hash-A',
    createSocket: (url) => new FakeSocket(url),
    sendBeacon: () => {},
    now: () => Date.now(),
  });
  relay.serverSync.connect(USER.id, 'hash-A');
  const socket = FakeSocket.last();
  socket.open();
  await flush(10);
  expect(relay.localBots.has(BOT)).toBe(true);

  // A channel history of 200 messages, as the app holds after paging back.
  useAppStore.getState().setMessages(
    CHANNEL,
    Array.from({ length: 200 }, (_, i) => ({ id: `h${i}`, senderId: FRIEND, senderName: '小林', content: `旧消息 ${i} `.repeat(8), timestamp: i })),
  );
  await flush(2);

  const storage = { calls: 0, chars: 0, ms: 0 };
  const setItem = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, k: string, v: string) {
    const t = performance.now();
    setItem.call(this, k, v);
    storage.ms += performance.now() - t;
    storage.calls++;
    storage.chars += k.length + v.length;
  });
  let storeUpdates = 0;
  const unsubscribe = useAppStore.subscribe(() => storeUpdates++);
  for (const k of Object.keys(cloudCalls)) cloudCalls[k] = 0;

  const one = async (i: number) => {
    const content = `@潮汐 计时 ${i}`;
    socket.receive({ message_id: `m${i}`, channel_id: CHANNEL, sender_id: FRIEND, sender_name: '小林', content, mentioned_ids: [BOT], timestamp: Date.now() });
    await flush(6);
    native.emit('gateway:event', {
      type: 'event',
      event: 'session.message',
      payload: { sessionKey: `agent:main:channel-${CHANNEL}`, state: 'final', message: { role: 'assistant', content: `收到：${content}\n@小林` } },
    });
    await flush(6);
    // The page's event loop turns between socket messages: timers (the store's deferred writes) run.
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  for (let i = 0; i < 50; i++) await one(-1 - i); // warm-up
  Object.assign(storage, { calls: 0, chars: 0, ms: 0 });
  storeUpdates = 0;
  for (const k of Object.keys(cloudCalls)) cloudCalls[k] = 0;

  const cpu0 = process.cpuUsage();
  const t0 = performance.now();
  for (let i = 0; i < MESSAGES; i++) await one(i);
  const wallMs = performance.now() - t0;
  const cpu = process.cpuUsage(cpu0);
  unsubscribe();
  const syncs = socket.sent.filter((m) => (m as { type?: string }).type === 'sync_message').length;
  expect(syncs).toBeGreaterThanOrEqual(MESSAGES);

  const per = (x: number) => (x / MESSAGES).toFixed(3);
  process.stdout.write(
    `\nrelayed ${MESSAGES} mentions: per message ${per(wallMs)} ms wall, ${per((cpu.user + cpu.system) / 1000)} ms CPU; ` +
      `local storage: ${per(storage.calls)} writes, ${(storage.chars / MESSAGES / 1024).toFixed(1)} K characters, ${per(storage.ms)} ms; ` +
      `store updates ${per(storeUpdates)}; cloud calls ${Object.entries(cloudCalls).map(([k, v]) => `${k} ${per(v)}`).join(', ')}\n`,
  );
  relay.serverSync.dispose();
  relay.dm.dispose();
  relay.presence.dispose();
});
