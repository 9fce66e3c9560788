import { beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore, type ConversationEntry } from '../../store';
import { sendComposed, VIOLATION_TOAST, type SendDeps } from './sendComposed';
import { MAX_UPLOAD_BYTES, TOO_LARGE_TOAST, uploadComposerFile } from './upload';

const USER = { id: '100001', username: 'demo' };
const BOT = '318402667';
const dm = (id: string, friendId: string): ConversationEntry => ({ id, friendId, friendName: 'x', unreadCount: 0, member_count: 2 });

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((a, b) => {
    resolve = a;
    reject = b;
  });
  return { promise, resolve, reject };
}

function makeDeps(over: Partial<SendDeps> = {}) {
  const cloud = {
    generateMessageId: vi.fn(() => '1700000000123456'),
    sendMessage: vi.fn(async (m: { id: string }) => ({ id: m.id }) as Record<string, unknown>),
    getDmChannelMembers: vi.fn(async () => [] as Record<string, unknown>[]),
  };
  const relay = { handleGroupMention: vi.fn(async () => {}), handleDMMessage: vi.fn(async () => {}) };
  const deps: SendDeps = {
    cloud,
    relay,
    gatewaySend: vi.fn(async () => ({})),
    state: useAppStore.getState,
    toast: vi.fn(),
    now: () => 1_700_000_000_000,
    ...over,
  };
  return { deps, cloud, relay };
}

const message = (channelId: string, over: Partial<Parameters<typeof sendComposed>[1]> = {}) => ({
  channelId,
  content: '@潮汐 hi',
  mentionedIds: [BOT],
  mentions: [{ userId: BOT, name: '潮汐', offset: 0, length: 3 }],
  candidateIds: ['100002', BOT],
  onHandedOff: vi.fn(),
  ...over,
});

const held = (channelId: string) => useAppStore.getState().serverMessages[channelId] ?? [];

beforeEach(() => {
  resetAppStore();
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
});

describe('a channel or group message', () => {
  it('is posted, confirmed under the cloud id, and only then handed to the group relay', async () => {
    const { deps, cloud, relay } = makeDeps();
    const answer = deferred<Record<string, unknown>>();
    cloud.sendMessage.mockReturnValueOnce(answer.promise);
    useAppStore.setState({ quotedMessage: { id: 'q1' } as never, groupChannels: [dm('g95x', 'g95x'), dm('g95y', 'g95y')] });
    const m = message('g95y');
    const sending = sendComposed(deps, m);
    await Promise.resolve();
    expect(held('g95y')).toMatchObject([{ id: '1700000000123456', status: 'pending', quotedId: 'q1', senderName: 'demo' }]);
    expect(useAppStore.getState().quotedMessage).toBeNull();
    expect(relay.handleGroupMention).not.toHaveBeenCalled();
    expect(m.onHandedOff).not.toHaveBeenCalled();

    answer.resolve({ id: 'cloud-7', sender_xp: 42 });
    await sending;
    expect(cloud.sendMessage).toHaveBeenCalledWith(
      expect.objectContaining({ channelId: 'g95y', mentionedIds: [BOT], mentions: m.mentions, quotedId: 'q1' }),
    );
    expect(held('g95y')).toMatchObject([{ id: 'cloud-7', status: 'confirmed' }]);
    expect(relay.handleGroupMention).toHaveBeenCalledWith('cloud-7', 'g95y', '@潮汐 hi', [BOT], USER.id, [BOT], ['100002', BOT]);
    expect(useAppStore.getState().totalExp).toBe(42);
    expect(useAppStore.getState().groupChannels.map((g) => g.id)).toEqual(['g95y', 'g95x']);
    expect(useAppStore.getState().groupChannels[0].lastMessage).toBe('@潮汐 hi');
    expect(m.onHandedOff).toHaveBeenCalled();
  });

  it('without mentions is not handed to the relay; a refusal marks it failed with the cloud text', async () => {
    const { deps, cloud, relay } = makeDeps();
    cloud.sendMessage.mockRejectedValueOnce(new Error('消息包含违规内容'));
    await sendComposed(deps, message('ch1', { mentionedIds: [], mentions: [] }));
    expect(held('ch1')).toMatchObject([{ status: 'failed', error: '消息包含违规内容' }]);
    expect(deps.toast).toHaveBeenCalledWith(VIOLATION_TOAST, 'error');
    expect(relay.handleGroupMention).not.toHaveBeenCalled();
    expect(cloud.sendMessage.mock.calls[0][0]).not.toHaveProperty('mentions');
  });
});

describe('a direct message', () => {
  beforeEach(() => useAppStore.setState({ dmChannels: [dm(`${BOT}99a`, BOT)] }));

  it('goes to the relay for its one bot at once, without waiting for the cloud', async () => {
    const { deps, cloud, relay } = makeDeps();
    cloud.getDmChannelMembers.mockResolvedValueOnce([
      { user_id: USER.id, member_type: 'user' },
      { user_id: BOT, member_type: 'bot' },
    ]);
    const answer = deferred<Record<string, unknown>>();
    cloud.sendMessage.mockReturnValueOnce(answer.promise);
    const m = message(`${BOT}99a`, { content: 'no mention', mentionedIds: [], mentions: [] });
    const sending = sendComposed(deps, m);
    await vi.waitFor(() => expect(relay.handleDMMessage).toHaveBeenCalledWith(`${BOT}99a`, 'no mention', BOT, USER.id));
    expect(m.onHandedOff).toHaveBeenCalled();
    expect(cloud.sendMessage.mock.calls[0][0]).toMatchObject({ mentionedIds: [BOT] });
    expect(cloud.sendMessage.mock.calls[0][0]).not.toHaveProperty('mentions');
    answer.reject(new Error('network down'));
    await sending;
    expect(held(`${BOT}99a`)).toMatchObject([{ status: 'failed', error: 'network down' }]);
  });

  it('with two bots names only the mentioned ones; a failed lookup falls back to the peer bot', async () => {
    const { deps, cloud, relay } = makeDeps();
    const other = '421706388';
    cloud.getDmChannelMembers.mockResolvedValueOnce([
      { user_id: BOT, member_type: 'bot' },
      { user_id: other, member_type: 'bot' },
    ]);
    await sendComposed(deps, message(`${BOT}99a`, { mentionedIds: [other, '100002'] }));
    expect(cloud.sendMessage.mock.calls[0][0]).toMatchObject({ mentionedIds: [other] });
    expect(relay.handleDMMessage).toHaveBeenLastCalledWith(`${BOT}99a`, '@潮汐 hi', other, USER.id);

    cloud.getDmChannelMembers.mockRejectedValueOnce(new Error('x'));
    await sendComposed(deps, message(`${BOT}99a`, { mentionedIds: [] }));
    expect(relay.handleDMMessage).toHaveBeenLastCalledWith(`${BOT}99a`, '@潮汐 hi', BOT, USER.id);
  });

  it('is marked failed, not left pending, when nobody is signed in', async () => {
    useAppStore.setState({ serverUser: null });
    const { deps, cloud, relay } = makeDeps();
    await sendComposed(deps, message(`${BOT}99a`));
    expect(held(`${BOT}99a`)).toMatchObject([{ status: 'failed' }]);
    expect(cloud.sendMessage).not.toHaveBeenCalled();
    expect(relay.handleDMMessage).not.toHaveBeenCalled();
  });
});

describe('without a cloud user', () => {
  it('goes to the gateway alone; a failure marks it failed, a success leaves it pending', async () => {
    useAppStore.setState({ serverUser: null });
    const { deps, cloud } = makeDeps();
    await sendComposed(deps, message('ch1'));
    expect(deps.gatewaySend).toHaveBeenCalledWith('ch1', '@潮汐 hi');
    expect(cloud.sendMessage).not.toHaveBeenCalled();
    expect(held('ch1')).toMatchObject([{ status: 'pending', senderId: 'user', senderName: 'User' }]);

    const failing = makeDeps({ gatewaySend: vi.fn(async () => Promise.reject(new Error('Gateway not connected'))) });
    await sendComposed(failing.deps, message('ch2'));
    expect(held('ch2')).toMatchObject([{ status: 'failed', error: 'Gateway not connected' }]);
  });
});

describe('uploads', () => {
  const ok = () =>
    vi.fn(async () => new Response(JSON.stringify({ url: '/u/x', files: [{ url: '/uploads/files/1.png' }] }), { status: 200 }));
  // A file that says it has `size` bytes (the limit is read from the size; no 10 MB buffer needed).
  const file = (size: number) => Object.defineProperty(new File(['x'], 'a.png', { type: 'image/png' }), 'size', { value: size });

  it('takes a file of exactly 10 MB and refuses one byte more', async () => {
    const fetch = ok();
    const toast = vi.fn();
    expect(await uploadComposerFile(file(MAX_UPLOAD_BYTES), { baseUrl: 'http://c', token: 't', fetch, toast })).toBe('/uploads/files/1.png');
    expect(fetch).toHaveBeenCalledWith('http://c/api/upload/file', expect.objectContaining({ method: 'POST', headers: { Authorization: 'Bearer t' } }));
    expect(await uploadComposerFile(file(MAX_UPLOAD_BYTES + 1), { baseUrl: 'http://c', token: 't', fetch, toast })).toBeNull();
    expect(toast).toHaveBeenCalledWith(TOO_LARGE_TOAST, 'error');
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it('ends quietly on a refused upload or an answer without an address', async () => {
    const toast = vi.fn();
    const refused = vi.fn(async () => new Response('{"message":"x"}', { status: 500 }));
    expect(await uploadComposerFile(file(3), { baseUrl: 'http://c', token: 't', fetch: refused, toast })).toBeNull();
    const empty = vi.fn(async () => new Response('{}', { status: 200 }));
    expect(await uploadComposerFile(file(3), { baseUrl: 'http://c', token: 't', fetch: empty, toast })).toBeNull();
    expect(toast).not.toHaveBeenCalled();
  });
});
