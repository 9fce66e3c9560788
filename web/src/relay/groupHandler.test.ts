import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AgentBinding } from '../cloud';
import { resetAppStore, useAppStore } from '../store';
import { GroupHandler, metadataBlock } from './groupHandler';
import { HeldMessages } from './heldMessages';
import { fakeRelayBridge, flush, quietConsole } from './testing';

const HASH = 'machine-A';
const BOT = '100000001';
const BOT2 = '100000002';
const BOT3 = '100000003';
const CH = 'ch-1';

let bridge: ReturnType<typeof fakeRelayBridge>;
let handler: GroupHandler;
let bindings: Record<string, AgentBinding | Error>;
let localIds: string[];
let sent: Record<string, unknown>[];
let marked: string[];
let members: Record<string, unknown>[];
let nextId: number;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
  quietConsole();
  resetAppStore();
  useAppStore.setState({ serverUser: { id: 'u00001', username: 'me' } });
  bridge = fakeRelayBridge();
  localIds = [BOT, BOT2, BOT3];
  bindings = {
    [BOT]: { bound: true, agent_id: 'openclaw/scout', device_id: HASH },
    [BOT2]: { bound: true, agent_id: 'openclaw/writer', device_id: HASH },
    [BOT3]: { bound: true, agent_id: 'openclaw/third', device_id: HASH },
  };
  sent = [];
  marked = [];
  nextId = 0;
  members = [
    { member_id: BOT, name: 'Scout' },
    { member_id: BOT2, name: '写手' },
    { user_id: 'u00002', username: 'ann' },
  ];
  handler = new GroupHandler({
    bridge,
    store: useAppStore,
    cloud: {
      getBotAgentBinding: async (id) => {
        const b = bindings[id];
        if (b instanceof Error) throw b;
        return b ?? { bound: false };
      },
      getAllBots: async () => [
        { bot_id: BOT, name: 'Scout', avatar_url: '/a.png' },
        { bot_id: BOT2, name: '写手' },
        { bot_id: BOT3, name: 'Third' },
      ],
      getChannelMembers: async () => members,
      generateMessageId: () => `gen-${++nextId}`,
    },
    localBots: { has: (id) => localIds.includes(id) },
    machineHash: async () => HASH,
    send: (m) => sent.push(m),
    markSentId: (id) => marked.push(id),
    now: () => Date.now(),
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const chats = () => bridge.chat.mock.calls.map((c) => c[0] as { agentId: string; message: string; user: string });

describe('mentions', () => {
  it('wakes every mentioned local bot in mention order with one metadata block', async () => {
    await handler.handleGroupMention('m1', CH, ' hi all ', [BOT2, BOT], 'u00002', [BOT2, BOT, 'u00003']);
    const block = metadataBlock('u00002', [BOT2, BOT, 'u00003'], CH);
    expect(block).toBe(
      '<!-- 汐朵多人频道消息，禁用 ask_user 和 secrets -->\nsenderId: u00002\nmentionedIds: [100000002, 100000001, u00003]\nchannelId: ch-1',
    );
    expect(chats()).toEqual([
      { agentId: 'openclaw/writer', message: ` hi all \n\n${block}`, user: 'channel-ch-1', channelType: 'group', channelId: CH },
      { agentId: 'openclaw/scout', message: ` hi all \n\n${block}`, user: 'channel-ch-1', channelType: 'group', channelId: CH },
    ]);
    const s = useAppStore.getState();
    expect(s.botThinkingBots[CH]).toEqual([BOT2, BOT]);
    expect(s.botSessionMap[BOT]).toBe('agent:scout:channel-ch-1');
    expect(s.botRunMap[BOT]).toBe('ch-1-2');
  });

  it.each([
    ['bound to this device', { bound: true, agent_id: 'a', device_id: HASH }, 1],
    ['bound to another device', { bound: true, agent_id: 'a', device_id: 'machine-B' }, 0],
    ['bound without a device (bot in the local list)', { bound: true, agent_id: 'a', device_id: '' }, 1],
    ['not bound', { bound: false }, 0],
    ['bound without agent', { bound: true, device_id: HASH }, 0],
  ])('a bot %s', async (_n, binding, relayed) => {
    bindings[BOT] = binding as AgentBinding;
    await handler.handleGroupMention('m1', CH, 'x', [BOT], 'u00002');
    expect(bridge.chat).toHaveBeenCalledTimes(relayed);
  });

  it('a mentioned bot outside the local list is never relayed', async () => {
    await handler.handleGroupMention('m1', CH, 'x', ['100000009'], 'u00002');
    expect(bridge.chat).not.toHaveBeenCalled();
  });

  it('skips a bot that is not a channel member and keeps calling the others after a remote one', async () => {
    bindings[BOT] = { bound: true, agent_id: 'a', device_id: 'machine-B' };
    await handler.handleGroupMention('m1', CH, 'x', [BOT, BOT2, BOT3], 'u00002', [], [BOT, BOT2]);
    expect(chats().map((c) => c.agentId)).toEqual(['openclaw/writer']);
  });

  it('a failed binding call ends the whole mention', async () => {
    bindings[BOT] = new Error('503');
    await handler.handleGroupMention('m1', CH, 'x', [BOT, BOT2], 'u00002');
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(console.error).toHaveBeenCalledWith('[GroupHandler] Failed to handle group mention:', expect.any(Error));
  });

  it.each([
    ['the same content in the same channel within 5 s', 4_000, 'ch-1', 1],
    ['the same bot and content in another channel 30 s later', 30_000, 'ch-2', 1],
    ['the same bot and content 61 s later', 61_000, 'ch-2', 2],
  ])('%s', async (_n, wait, channel, calls) => {
    await handler.handleGroupMention('m1', CH, 'same', [BOT], 'u00002');
    vi.advanceTimersByTime(wait);
    await handler.handleGroupMention('m2', channel, 'same', [BOT], 'u00002');
    expect(bridge.chat).toHaveBeenCalledTimes(calls);
  });

  it('holds a mention while the gateway is away and relays it once the gateway is back', async () => {
    bridge.ready = false;
    await handler.handleGroupMention('m1', CH, 'x', [BOT], 'u00002');
    await handler.handleGroupMention('m2', CH, 'not for us', ['100000009'], 'u00002');
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(handler.held.size).toBe(1);
    bridge.ready = true;
    bridge.setState('authenticated');
    await flush(20);
    expect(chats().map((c) => c.agentId)).toEqual(['openclaw/scout']);
    expect(handler.held.size).toBe(0);
  });

  it('holds a bounded number of mentions for a bounded time', async () => {
    bridge.ready = false;
    for (let i = 0; i < HeldMessages.LIMIT + 5; i++) await handler.handleGroupMention(`m${i}`, CH, `x${i}`, [BOT], 'u00002');
    expect(handler.held.size).toBe(HeldMessages.LIMIT);
    vi.advanceTimersByTime(HeldMessages.MAX_AGE_MS + 1);
    bridge.ready = true;
    bridge.setState('authenticated');
    await flush(20);
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(handler.held.size).toBe(0);
  });

  it('a run lost with the gateway leaves no bot working', async () => {
    await handler.handleGroupMention('m1', CH, 'hi', [BOT, BOT2], 'u00002');
    expect(useAppStore.getState().botThinkingBots[CH]).toEqual([BOT, BOT2]);
    const updates = vi.fn();
    const unsubscribe = useAppStore.subscribe(updates);
    bridge.ready = false;
    bridge.setState('error');
    unsubscribe();
    expect(useAppStore.getState().botThinkingBots[CH] ?? []).toEqual([]);
    // Both bots' runs cleared in one update of the store.
    expect(updates).toHaveBeenCalledTimes(1);
    expect(console.warn).toHaveBeenCalledWith(
      '[GroupHandler] Run lost with the gateway, working state cleared:',
      expect.objectContaining({ channelId: CH, botId: BOT }),
    );
  });
});

describe('replies', () => {
  const reply = (text: string, state = 'final', sessionKey = 'agent:scout:channel-ch-1') => ({
    sessionKey,
    state,
    message: { role: 'assistant', content: text },
  });

  beforeEach(async () => {
    await handler.handleGroupMention('m1', CH, 'hi', [BOT], 'u00002');
  });

  it('posts a one-chunk reply whose delta had the same text', async () => {
    bridge.deliver(CH, reply('short', 'delta'));
    bridge.deliver(CH, reply('short'));
    await flush(20);
    expect(sent.map((m) => m.content)).toEqual(['short']);
  });

  it('posts two identical final replies of one session within 5 s once', async () => {
    bridge.deliver(CH, reply('same'));
    await flush(20);
    bridge.deliver(CH, reply('same'));
    await flush(20);
    expect(sent).toHaveLength(1);
  });

  it('posts without the continue trailer and keeps the bot working', async () => {
    bridge.deliver(CH, reply('part one\n{"msg_continue":"true"}'));
    await flush(20);
    expect(sent[0]).toMatchObject({
      type: 'sync_message',
      message_id: 'gen-1',
      channel_id: CH,
      bot_id: BOT,
      sender_id: BOT,
      sender_type: 'bot',
      sender_name: 'Scout',
      sender_avatar: '/a.png',
      content: 'part one',
      mentioned_ids: [],
    });
    expect(marked).toEqual(['gen-1']);
    expect(useAppStore.getState().botThinkingBots[CH]).toEqual([BOT]);
    expect(useAppStore.getState().serverMessages[CH][0]).toMatchObject({ id: 'gen-1', senderType: 'bot', status: 'confirmed' });
  });

  it('a final reply ends the bot work in the channel', async () => {
    bridge.deliver(CH, reply('done'));
    await flush(20);
    const s = useAppStore.getState();
    expect(s.botThinkingBots[CH]).toBeUndefined();
    expect(s.botSessionMap[BOT]).toBeUndefined();
  });

  it.each([
    ['rule unset', undefined, [BOT2]],
    ['rule true', true, [BOT2]],
    ['rule false', false, null],
  ])('mentions of other bots are forwarded with %s', async (_n, allow, targets) => {
    if (allow !== undefined) useAppStore.getState().setChannelBotRule(CH, { allowBotAtMembers: allow });
    const spy = vi.spyOn(handler, 'handleGroupMention');
    bridge.deliver(CH, reply('@写手 please, and @Scout too'));
    await flush(30);
    expect(sent[0]).toMatchObject({
      mentioned_ids: [BOT2, BOT],
      mentions: [
        { user_id: BOT2, name: '写手', offset: 0, length: 3 },
        { user_id: BOT, name: 'Scout', offset: 16, length: 6 },
      ],
    });
    if (targets) {
      expect(spy).toHaveBeenCalledWith('gen-1', CH, '@写手 please, and @Scout too', targets, BOT, [BOT2, BOT], [BOT, BOT2, 'u00002']);
    } else {
      expect(spy).not.toHaveBeenCalled();
      expect(console.log).toHaveBeenCalledWith('[GroupHandler] allowBotAtMembers is OFF for channel:', CH);
    }
  });

  it('a reply of an unknown session is not posted', async () => {
    bridge.deliver(CH, reply('who?', 'final', 'agent:other:channel-ch-1'));
    await flush(20);
    expect(sent).toEqual([]);
  });
});

describe('mentions in a reply', () => {
  it.each([
    ['a name without regard to case', '@scout hi', [BOT], [{ userId: BOT, name: 'Scout', offset: 0, length: 6 }]],
    ['an id', `hey @${BOT2}`, [BOT2], [{ userId: BOT2, name: '写手', offset: 4, length: 10 }]],
    ['the same member twice', '@Scout @Scout', [BOT], [{ userId: BOT, name: 'Scout', offset: 0, length: 6 }]],
    ['nobody known', '@nobody', [], []],
    ['no token', 'plain text', [], []],
  ])('%s', async (_n, text, ids, spans) => {
    expect(await handler.extractMentionedIds(text, CH)).toEqual({ mentionedIds: ids, mentions: spans });
  });
});
