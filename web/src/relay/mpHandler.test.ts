import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AgentBinding } from '../cloud';
import { HeldMessages } from './heldMessages';
import { MP_REPLY_TIMEOUT_MS, MpHandler } from './mpHandler';
import type { MpMessageRecord } from './wireMessages';
import { fakeRelayBridge, flush, quietConsole } from './testing';

const HASH = 'machine-A';
const BOT = '100000001';
const KEY = 'wx_openid_123456789';

let bridge: ReturnType<typeof fakeRelayBridge>;
let handler: MpHandler;
let binding: AgentBinding | Error;
let sent: Record<string, unknown>[];
let hosted: string[];

const record = (over: Partial<MpMessageRecord> = {}): MpMessageRecord => ({
  mp_msg_id: 'mp-1',
  bot_id: BOT,
  agent_id: 'openclaw/other',
  channel_key: KEY,
  from_openid: 'o1',
  msg_type: 'text',
  content: '你好',
  ...over,
});

const answer = (text: string, state = 'final') => ({
  sessionKey: 'agent:helper:dm-23456789',
  state,
  message: { role: 'assistant', content: text },
});

beforeEach(() => {
  vi.useFakeTimers();
  quietConsole();
  bridge = fakeRelayBridge();
  binding = { bound: true, agent_id: 'openclaw/helper', device_id: HASH };
  sent = [];
  hosted = [BOT];
  handler = new MpHandler({
    bridge,
    cloud: {
      getBotAgentBinding: async () => {
        if (binding instanceof Error) throw binding;
        return binding;
      },
    },
    localBots: { has: (id) => hosted.includes(id) },
    machineHash: async () => HASH,
    send: (m) => sent.push(m),
    now: () => Date.now(),
  });
});

afterEach(() => {
  handler.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('official-account messages', () => {
  it.each([
    ['a long key uses its last 8 characters', 'wx_openid_123456789', 'dm-23456789'],
    ['an 8-character key', '23456789', 'dm-23456789'],
    ['a shorter key is used whole', 'k42', 'dm-k42'],
  ])('%s', async (_n, key, user) => {
    await handler.handleMpMessage(record({ channel_key: key }));
    expect(bridge.chat).toHaveBeenCalledWith({ agentId: 'openclaw/helper', message: '你好', user, channelType: 'dm', channelId: key });
  });

  it('answers with the final reply, not the delta', async () => {
    await handler.handleMpMessage(record());
    bridge.deliver(KEY, answer('你', 'delta'));
    bridge.deliver(KEY, answer('你好！'));
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '你好！' }]);
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(sent).toHaveLength(1);
  });

  it('answers a one-chunk reply whose delta had the same text', async () => {
    await handler.handleMpMessage(record());
    bridge.deliver(KEY, answer('好', 'delta'));
    bridge.deliver(KEY, answer('好'));
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '好' }]);
  });

  it('answers "timeout" after 120 s without a reply', async () => {
    await handler.handleMpMessage(record());
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS - 1);
    expect(sent).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '', error: 'timeout' }]);
  });

  it('answers "agent error" when the chat fails', async () => {
    bridge.chat.mockRejectedValueOnce(new Error('RPC chat.send: not connected'));
    await handler.handleMpMessage(record());
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '', error: 'agent error' }]);
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(sent).toHaveLength(1);
  });

  it('"NO_REPLY" sends nothing, not even the time-out', async () => {
    await handler.handleMpMessage(record());
    bridge.deliver(KEY, answer('NO_REPLY'));
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(sent).toEqual([]);
  });

  it('of two messages of one key only the second is answered', async () => {
    await handler.handleMpMessage(record({ mp_msg_id: 'mp-1' }));
    await handler.handleMpMessage(record({ mp_msg_id: 'mp-2', content: 'again' }));
    bridge.deliver(KEY, answer('reply'));
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-2', content: 'reply' }]);
    expect(bridge.subscribeToChannel).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['bound on another device', { bound: true, agent_id: 'a', device_id: 'machine-B' }],
    ['not bound', { bound: false }],
    ['device-less binding of a bot not hosted here', { bound: true, agent_id: 'a', device_id: '' }],
    ['a failed binding lookup', new Error('503')],
  ])('a bot %s gets no answer from this machine', async (_n, b) => {
    binding = b as AgentBinding | Error;
    hosted = [];
    bridge.ready = false; // nor is it held for the gateway
    await handler.handleMpMessage(record({ mp_msg_id: 'mp-0' }));
    expect(handler.held.size).toBe(0);
    bridge.ready = true;
    await handler.handleMpMessage(record());
    await flush();
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(sent).toEqual([]);
  });
});

describe('while the gateway is away', () => {
  it('a message is held and relayed once the gateway is back, then answered', async () => {
    bridge.ready = false;
    await handler.handleMpMessage(record());
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(handler.held.size).toBe(1);
    bridge.ready = true;
    bridge.setState('authenticated');
    await flush(20);
    expect(bridge.chat).toHaveBeenCalledTimes(1);
    expect(bridge.chat).toHaveBeenCalledWith(expect.objectContaining({ agentId: 'openclaw/helper', message: '你好' }));
    bridge.deliver(KEY, answer('晚了一点'));
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '晚了一点' }]);
  });

  it('a message held past the reply window is answered "timeout" and not relayed', async () => {
    bridge.ready = false;
    await handler.handleMpMessage(record());
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS + 1);
    bridge.ready = true;
    bridge.setState('authenticated');
    await flush(20);
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '', error: 'timeout' }]);
  });

  it('beyond the limit the oldest held message is answered "timeout" at once', async () => {
    bridge.ready = false;
    for (let i = 0; i <= HeldMessages.LIMIT; i++) await handler.handleMpMessage(record({ mp_msg_id: `mp-${i}` }));
    expect(handler.held.size).toBe(HeldMessages.LIMIT);
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-0', content: '', error: 'timeout' }]);
  });

  it('a run lost with the gateway is answered "agent error" at once, and no time-out follows', async () => {
    await handler.handleMpMessage(record());
    bridge.ready = false;
    bridge.setState('error');
    expect(sent).toEqual([{ type: 'mp_reply', mp_msg_id: 'mp-1', content: '', error: 'agent error' }]);
    expect(console.warn).toHaveBeenCalledWith(
      '[MpHandler] Run lost with the gateway, answered with an error:',
      expect.objectContaining({ mpMsgId: 'mp-1', channelKey: KEY }),
    );
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(sent).toHaveLength(1);
  });
});
