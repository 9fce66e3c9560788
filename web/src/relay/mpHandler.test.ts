import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AgentBinding } from '../cloud';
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
    getMachineHash: async () => HASH,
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
    await handler.handleMpMessage(record());
    await flush();
    vi.advanceTimersByTime(MP_REPLY_TIMEOUT_MS);
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(sent).toEqual([]);
  });
});
