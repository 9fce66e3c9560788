import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import type { AgentBinding } from '../cloud';
import { resetAppStore, useAppStore } from '../store';
import { DMHandler, THINKING_TIMEOUT_MS } from './dmHandler';
import {
  formatQuestions,
  normalizeUploadUrl,
  parseAnswers,
  rewriteImageMessage,
  RUN_FAILURE_HINT,
} from './dmText';
import { fakeRelayBridge, flush, quietConsole } from './testing';

const BASE = 'http://127.0.0.1:18800';
const HASH = 'machine-A';
const BOT = '100000001';
const DM = '100000001990001';
const PERSON = 'u00002';

let bridge: ReturnType<typeof fakeRelayBridge>;
let handler: DMHandler;
let binding: AgentBinding;
let members: Record<string, unknown>[];
let sent: Record<string, unknown>[];
type FindOrCreate = (userId: string, targetId: string) => Promise<{ dm_id?: string } | undefined>;
let findOrCreate: Mock<FindOrCreate>;
let nextId: number;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
  quietConsole();
  resetAppStore();
  useAppStore.setState({ serverUser: { id: 'u00001', username: 'me' } });
  bridge = fakeRelayBridge();
  binding = { bound: true, agent_id: 'openclaw/helper', device_id: HASH };
  members = [{ user_id: PERSON, member_type: 'user' }, { user_id: BOT, member_type: 'bot' }];
  sent = [];
  nextId = 0;
  findOrCreate = vi.fn<FindOrCreate>(async () => ({ dm_id: 'lg99dm' }));
  handler = new DMHandler({
    bridge,
    store: useAppStore,
    cloud: {
      getDmChannelMembers: async () => members,
      getBotAgentBinding: async () => binding,
      getAllBots: async () => [{ bot_id: BOT, name: 'Helper', avatar_url: '/h.png' }],
      findOrCreateDM: findOrCreate,
      generateMessageId: () => `gen-${++nextId}`,
    },
    localBots: { has: (id) => id === BOT },
    machineHash: async () => HASH,
    send: (m) => sent.push(m),
    cloudBaseUrl: BASE,
    now: () => Date.now(),
  });
});

afterEach(() => {
  handler.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const chats = () => bridge.chat.mock.calls.map((c) => c[0] as { agentId: string; message: string; user: string; channelId: string });
const reply = (text: string, state = 'final', sessionKey = `agent:helper:dm-${DM}`) => ({
  sessionKey,
  state,
  message: { role: 'assistant', content: text },
});

async function relayed(content = 'hello', channel = DM, sender = PERSON) {
  await handler.handleDMMessage(channel, content, BOT, sender);
}

describe('while the gateway is away', () => {
  it('a message is held and relayed once the gateway is back', async () => {
    bridge.ready = false;
    await relayed('during the gap');
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
    bridge.ready = true;
    bridge.setState('authenticated');
    await flush(30);
    expect(chats().map((c) => c.message)).toEqual(['during the gap']);
  });

  it('a run lost with the gateway leaves the conversation idle', async () => {
    await relayed('hello');
    expect(useAppStore.getState().botThinkingChannels[DM]).toBe(true);
    bridge.ready = false;
    bridge.setState('error');
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
    expect(console.warn).toHaveBeenCalledWith(
      '[DMHandler] Run lost with the gateway, working state cleared:',
      expect.objectContaining({ channelId: DM, botId: BOT }),
    );
  });
});

describe('text steps', () => {
  it.each([
    ['only an image', '[文件: a.PNG](/uploads/files/a.png)', `用户发了一张图片\n\n📎 图片链接：\n  1. ${BASE}/uploads/files/a.png`],
    [
      'text and two images',
      'look\n\n\n\n[文件: x.jpg](https://cdn.example.com/x.jpg)\n[文件:y.webp](uploads/files/y.webp)',
      `look\n\n📎 图片链接：\n  1. https://cdn.example.com/x.jpg\n  2. ${BASE}/uploads/files/y.webp`,
    ],
    ['a non-image file is removed', 'see [文件: report.pdf](/uploads/files/r.pdf) here', 'see  here'],
    ['only a non-image file', '[文件: report.pdf](/uploads/files/r.pdf)', '[文件: report.pdf](/uploads/files/r.pdf)'],
    ['plain text', 'hi', 'hi'],
  ])('image rewrite: %s', (_n, text, out) => {
    expect(rewriteImageMessage(text, BASE)).toBe(out);
  });

  it.each([
    ['a bare upload path', 'x (/uploads/files/a.png)', `x (${BASE}/uploads/files/a.png)`],
    ['an absolute one', `x (${BASE}/uploads/files/a.png)`, `x (${BASE}/uploads/files/a.png)`],
  ])('upload URL normalised: %s', (_n, text, out) => expect(normalizeUploadUrl(text, BASE)).toBe(out));

  const q = (id: string, options?: string[]) => ({
    questionId: id,
    question: `Q ${id}?`,
    options: options?.map((label) => ({ label })),
  });

  it.each([
    ['one question takes the whole reply', [q('a')], 'x, y', { a: ['x, y'] }],
    ['three questions, two parts', [q('a'), q('b'), q('c')], '红色，  大', { a: ['红色'], b: ['大'], c: [''] }],
    ['line feeds and commas', [q('a'), q('b')], 'one\n\n,two', { a: ['one'], b: ['two'] }],
  ])('answers: %s', (_n, questions, text, answers) => {
    expect(parseAnswers(questions, text)).toEqual(answers);
  });

  it('formats questions with numbered options', () => {
    expect(formatQuestions([q('a', ['Yes', 'No']), q('b')])).toBe('❓ Q a?\n1. Yes\n2. No\n\n❓ Q b?');
  });
});

describe('incoming DMs', () => {
  it('relays to the bound agent with images rewritten and marks the DM working', async () => {
    await relayed('[文件: p.png](/uploads/files/p.png)');
    expect(chats()).toEqual([
      {
        agentId: 'openclaw/helper',
        message: `用户发了一张图片\n\n📎 图片链接：\n  1. ${BASE}/uploads/files/p.png`,
        user: `dm-${DM}`,
        channelType: 'dm',
        channelId: DM,
      },
    ]);
    const s = useAppStore.getState();
    expect(s.botThinkingChannels[DM]).toBe(true);
    expect(s.botThinkingBots[DM]).toEqual([BOT]);
    expect(s.botSessionMap[BOT]).toBe(`agent:helper:dm-${DM}`);
  });

  it.each([
    ['another device', { bound: true, agent_id: 'a', device_id: 'machine-B' }],
    ['no binding', { bound: false }],
  ])('a bot bound to %s is not relayed', async (_n, b) => {
    binding = b as AgentBinding;
    await relayed();
    expect(bridge.chat).not.toHaveBeenCalled();
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
  });

  it('a DM with two bots goes to the mention path', async () => {
    members.push({ user_id: '100000002', member_type: 'bot' });
    await handler.handleDMMessage(DM, 'hi', '', PERSON);
    expect(bridge.chat).not.toHaveBeenCalled();
  });

  it('an unreadable member list with a 9-digit bot counts as one bot', async () => {
    (handler as unknown as { deps: { cloud: { getDmChannelMembers: () => Promise<never> } } }).deps.cloud.getDmChannelMembers =
      () => Promise.reject(new Error('403'));
    await relayed();
    expect(bridge.chat).toHaveBeenCalledTimes(1);
  });

  it('drops the same content written two ways within 10 s', async () => {
    await relayed('x (/uploads/files/a.png)');
    await relayed(`x (${BASE}/uploads/files/a.png)`);
    vi.advanceTimersByTime(10_000);
    await relayed('x (/uploads/files/a.png)');
    expect(bridge.chat).toHaveBeenCalledTimes(2);
  });

  it('lets the thinking indicator go out after 300 s without a reply; a delta restarts it', async () => {
    await relayed();
    vi.advanceTimersByTime(THINKING_TIMEOUT_MS - 1_000);
    bridge.deliver(DM, reply('typing', 'delta'));
    vi.advanceTimersByTime(THINKING_TIMEOUT_MS - 1_000);
    expect(useAppStore.getState().botThinkingChannels[DM]).toBe(true);
    vi.advanceTimersByTime(1_000);
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
    expect(useAppStore.getState().botThinkingBots[DM]).toBeUndefined();
  });
});

describe('replies', () => {
  beforeEach(async () => {
    await relayed();
  });

  it('posts the final reply as the bot and ends the work', async () => {
    bridge.deliver(DM, reply('answer', 'delta'));
    bridge.deliver(DM, reply('answer'));
    await flush(20);
    expect(sent).toEqual([
      {
        type: 'sync_message',
        message_id: 'gen-1',
        channel_id: DM,
        bot_id: BOT,
        sender_id: BOT,
        sender_type: 'bot',
        sender_name: 'Helper',
        sender_avatar: '/h.png',
        content: 'answer',
        timestamp: Date.now(),
        mentioned_ids: [],
      },
    ]);
    expect(handler.wasSentByRelay('gen-1')).toBe(true);
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
    vi.advanceTimersByTime(30_000);
    expect(handler.wasSentByRelay('gen-1')).toBe(false);
  });

  it('"NO_REPLY" posts nothing and clears the thinking indicator', async () => {
    bridge.deliver(DM, reply('NO_REPLY'));
    await flush(20);
    expect(sent).toEqual([]);
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
    expect(useAppStore.getState().serverMessages[DM]).toBeUndefined();
  });

  it('follows a failed run with the hint', async () => {
    bridge.deliver(DM, reply('Error: LLM request failed (401)'));
    await flush(20);
    expect(sent.map((m) => m.content)).toEqual(['Error: LLM request failed (401)', RUN_FAILURE_HINT]);
  });
});

describe('questions', () => {
  beforeEach(async () => {
    await relayed();
  });

  const record = (over: Record<string, unknown> = {}) => ({
    id: 'rec-1',
    sessionKey: `agent:helper:dm-${DM}`,
    agentId: 'openclaw/helper',
    questions: [
      { questionId: 'a', question: 'Colour?', options: [{ label: 'Red' }] },
      { questionId: 'b', question: 'Size?' },
    ],
    ...over,
  });

  it('posts the question into the DM whose session asked, and the next message answers it', async () => {
    bridge.ask(record());
    await flush(20);
    expect(sent.map((m) => [m.channel_id, m.content])).toEqual([[DM, '❓ Colour?\n1. Red\n\n❓ Size?']]);
    vi.advanceTimersByTime(11_000);
    await relayed('Red, L');
    expect(bridge.resolveQuestion).toHaveBeenCalledWith('rec-1', { a: ['Red'], b: ['L'] }, 'plain-text');
    expect(bridge.chat).toHaveBeenCalledTimes(1);
  });

  it('a question of another session of the same agent goes nowhere', async () => {
    bridge.ask(record({ sessionKey: 'agent:helper:dm-someone-else' }));
    await flush(20);
    expect(sent).toEqual([]);
    expect(useAppStore.getState().secretPrompt.open).toBe(false);
  });

  it('a secret question opens the dialog and posts nothing', async () => {
    bridge.ask(
      record({
        questions: [
          { questionId: 'k', question: 'Key?', isSecret: true, secretStore: { name: 'OPENAI_KEY', reason: 'to call', allowedHosts: ['api.x.com'] } },
        ],
      }),
    );
    await flush(20);
    expect(sent).toEqual([]);
    expect(useAppStore.getState().secretPrompt).toEqual({
      open: true,
      channelId: DM,
      botId: BOT,
      botName: 'Helper',
      botAvatar: '/h.png',
      questionRecordId: 'rec-1',
      questionId: 'k',
      secretName: 'OPENAI_KEY',
      reason: 'to call',
      allowedHosts: ['api.x.com'],
      existing: false,
    });
  });
});

describe('logistics', () => {
  const LG_DM = 'lg99dm';

  async function forwardQuery() {
    await relayed();
    bridge.deliver(DM, reply('{"op":"query","no":"SF123"}'));
    await flush(20);
    const forwarded = sent[0];
    return JSON.parse(String(forwarded.content)).request_id as string;
  }

  it('hands a query to the logistics account instead of posting it', async () => {
    const requestId = await forwardQuery();
    expect(requestId).toMatch(/^lg_\d+_[0-9a-z]{6}$/);
    expect(findOrCreate).toHaveBeenCalledWith(BOT, '000031');
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ channel_id: LG_DM, sender_id: BOT, sender_type: 'bot', mentioned_ids: [] });
    expect(useAppStore.getState().serverMessages[DM]).toBeUndefined();
  });

  it.each([
    ['from 000031 in the conversation opened for it', '000031', LG_DM, true],
    ['from someone else in that conversation', PERSON, LG_DM, false],
    ['from 000031 in another conversation', '000031', '100000001990777', false],
  ])('a result %s', async (_n, sender, channel, routed) => {
    const requestId = await forwardQuery();
    bridge.chat.mockClear();
    const result = JSON.stringify({ op: 'query_result', request_id: requestId, status: '已签收' });
    await handler.handleDMMessage(channel, result, BOT, sender);
    const call = chats()[0];
    if (routed) {
      expect(call).toMatchObject({ channelId: DM, user: `dm-${DM}`, message: `物流查询结果如下，请整理成自然语言回复用户：\n${result}` });
    } else {
      expect(call).toMatchObject({ channelId: channel, message: result });
    }
  });

  it('a failed conversation lookup forgets the request', async () => {
    findOrCreate.mockResolvedValue(undefined);
    await relayed();
    bridge.deliver(DM, reply('{"op":"query"}'));
    await flush(20);
    expect(sent).toEqual([]);
    expect(handler.logisticsRequests.size).toBe(0);
  });
});

describe('reset and reconnect', () => {
  it('resets every session of the DM and answers whether there was one', async () => {
    await relayed();
    expect(await handler.resetStuckDM(DM)).toBe(true);
    expect(bridge.resetSession).toHaveBeenCalledWith(`agent:helper:dm-${DM}`);
    expect(useAppStore.getState().botSessionMap[BOT]).toBeUndefined();
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
    expect(await handler.resetStuckDM(DM)).toBe(false);
  });

  it('a gateway reconnect leaves each DM with exactly one reply handler and no stale work', async () => {
    await relayed();
    bridge.setState('authenticated');
    bridge.setState('authenticated');
    expect(bridge.handlerCount(DM)).toBe(1);
    expect(handler.sessionMeta.size).toBe(0);
    expect(useAppStore.getState().botThinkingChannels[DM]).toBeUndefined();
  });
});
