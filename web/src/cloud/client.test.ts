import { invoke } from '../native';
import { createCloudClient, type CloudClient } from './client';

vi.mock('../native', () => ({
  invoke: vi.fn(async (cmd: string) => (cmd === 'get_platform' ? { platform: 'linux' } : null)),
  listen: vi.fn(),
  launchInfo: vi.fn(() => ({})),
}));

const BASE = 'http://127.0.0.1:18800';
const fetchMock = vi.fn<(url: string, init: RequestInit) => Promise<Response>>();
const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

let client: CloudClient;

beforeEach(() => {
  fetchMock.mockReset();
  fetchMock.mockImplementation(async () => json({}));
  vi.stubGlobal('fetch', fetchMock);
  client = createCloudClient();
});
afterEach(() => vi.unstubAllGlobals());

const sent = () => {
  const [url, init] = fetchMock.mock.lastCall!;
  return { url: url.replace(BASE, ''), method: init.method, body: init.body ? JSON.parse(init.body as string) : undefined };
};

describe('endpoint requests', () => {
  it.each<[string, (c: CloudClient) => Promise<unknown>, string, string, unknown]>([
    ['checkPhone', (c) => c.checkPhone('+86 138'), 'GET', '/api/auth/phone/check?phone=%2B86%20138', undefined],
    ['verifyDevice', (c) => c.verifyDevice('ch', '123456', 'email'), 'POST', '/api/auth/verify-device', { challenge_token: 'ch', code: '123456', method: 'email' }],
    ['changePassword by code', (c) => c.changePassword('u1', '111111', 'n', true), 'PUT', '/api/users/u1/password', { new_password: 'n', code: '111111' }],
    ['changePassword by old one', (c) => c.changePassword('u1', 'old', 'n', false), 'PUT', '/api/users/u1/password', { new_password: 'n', old_password: 'old' }],
    ['sendPasswordResetCode', (c) => c.sendPasswordResetCode('u1', 'email'), 'POST', '/api/users/u1/password/reset-code?method=email', undefined],
    ['heartbeat', (c) => c.heartbeat('u1'), 'POST', '/api/online-status/heartbeat', { user_id: 'u1', status: 'online' }],
    ['syncBotStatus without device', (c) => c.syncBotStatus('h', 'u1', ['1']), 'POST', '/api/bot/sync', { machine_hash: 'h', uid: 'u1', bot_ids: ['1'] }],
    ['addBotToCommunity without channels', (c) => c.addBotToCommunity('g', 'b', []), 'POST', '/api/communities/g/bots', { bot_id: 'b' }],
    ['addBotToCommunity with channels', (c) => c.addBotToCommunity('g', 'b', ['c']), 'POST', '/api/communities/g/bots', { bot_id: 'b', channel_ids: ['c'] }],
    ['createChannel', (c) => c.createChannel('g', 'n', 'group', 'cat'), 'POST', '/api/channels', { name: 'n', community_id: 'g', type: 'group', category_id: 'cat' }],
    ['togglePinMessage', (c) => c.togglePinMessage('c', 'm'), 'PUT', '/api/channels/c/messages/m/pin', undefined],
    ['getMessages without user', (c) => c.getMessages('c'), 'GET', '/api/channels/c/messages', undefined],
    ['syncMessages', (c) => c.syncMessages({ channel_id: 'c', before: '2025-03-01T08:00:00Z' }), 'GET', '/api/messages/sync?channel_id=c&before=2025-03-01T08%3A00%3A00Z', undefined],
    ['checkChannelMembers', (c) => c.checkChannelMembers('c', { user_ids: ['a', 'b'], bot_ids: [] }), 'GET', '/api/channels/c/members/check?user_ids=a%2Cb', undefined],
    ['getChannelUnreadBatch', (c) => c.getChannelUnreadBatch(['a', 'b']), 'GET', '/api/channels/unread-batch?channel_ids=a,b', undefined],
    ['createDM', (c) => c.createDM('u1', ['b']), 'POST', '/api/dm', { initiator_id: 'u1', participant_ids: ['b'], dm_type: 'dm' }],
    ['createGroup', (c) => c.createGroup('u1', ['a', 'b'], 'Team'), 'POST', '/api/dm', { initiator_id: 'u1', participant_ids: ['a', 'b'], dm_type: 'group', name: 'Team' }],
    ['deleteFriend by friendship', (c) => c.deleteFriend('u1', 'f9'), 'DELETE', '/api/friends/u1/f9', undefined],
    ['deleteFriend by user', (c) => c.deleteFriend('u2'), 'DELETE', '/api/friends/by_token/u2', undefined],
    ['cancelFriendRequest', (c) => c.cancelFriendRequest(7, 'u1'), 'DELETE', '/api/friend-requests/7?from_uid=u1', undefined],
    ['acceptFriendRequest', (c) => c.acceptFriendRequest(7, 'u1'), 'PUT', '/api/friends/u1/7/accept', undefined],
    ['unblockUser', (c) => c.unblockUser('u1', 'u2'), 'DELETE', '/api/blocked-users/u2?user_id=u1', undefined],
    ['getBotTemplates without category', (c) => c.getBotTemplates(), 'GET', '/api/bot-templates', undefined],
    ['getKnowledgeDoc', (c) => c.getKnowledgeDoc('售后 服务', 'a/b'), 'GET', '/api/tidaro/knowledge/%E5%94%AE%E5%90%8E%20%E6%9C%8D%E5%8A%A1/a%2Fb', undefined],
    ['getBots with hash', (c) => c.getBots('u1', 'h/1'), 'GET', '/api/user/bots?uid=u1&machine_hash=h%2F1', undefined],
    ['createBot leaves out empty fields', (c) => c.createBot({ user_id: 'u1', name: 'B', soul: '', machine_hash: 'h' }), 'POST', '/api/user/bots', { user_id: 'u1', name: 'B', machine_hash: 'h' }],
    ['getBatchBotBindings without hash', (c) => c.getBatchBotBindings(['1']), 'POST', '/api/openclaw-agents/bots/bindings', { bot_ids: ['1'] }],
    ['getBotAgentBinding', (c) => c.getBotAgentBinding('123456789', 'h'), 'GET', '/api/openclaw-agents/bot/123456789?machine_hash=h', undefined],
    ['deleteMpAccount', (c) => c.deleteMpAccount('a b'), 'DELETE', '/api/mp/accounts/a%20b', undefined],
  ])('%s', async (_name, call, method, url, body) => {
    await call(client);
    expect(sent()).toEqual({ url, method, body });
  });

  it('sends a message in the wire form with its defaults', async () => {
    await client.sendMessage({ channelId: 'c', id: '1', content: 'hi @B', senderId: 'u1', senderName: 'A', mentions: [{ userId: 'u2', name: 'B', offset: 3, length: 2 }] });
    expect(sent().body).toEqual({
      id: '1',
      content: 'hi @B',
      sender_id: 'u1',
      sender_name: 'A',
      sender_type: 'user',
      quoted_id: null,
      mentioned_ids: [],
      mentions: [{ user_id: 'u2', name: 'B', offset: 3, length: 2 }],
    });
    await client.sendMessage({ channelId: 'c', id: '2', content: 'x', senderId: 'u1', senderName: 'A' });
    expect(sent().body.mentions).toBeNull();
  });
});

describe('answers', () => {
  it('answers {} without a request for an empty unread batch', async () => {
    await expect(client.getChannelUnreadBatch([])).resolves.toEqual({});
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each<[string, (c: CloudClient) => Promise<unknown>, unknown, unknown]>([
    ['batchGetOnlineStatus', (c) => c.batchGetOnlineStatus(['u1']), { data: { u1: 'busy' } }, { u1: 'busy' }],
    ['batchGetOnlineStatus without data', (c) => c.batchGetOnlineStatus(['u1']), {}, {}],
    ['getChannelMembers without data', (c) => c.getChannelMembers('c'), {}, []],
    ['getBotTemplateCategories', (c) => c.getBotTemplateCategories(), { categories: ['a'] }, ['a']],
    ['getMpAccounts without items', (c) => c.getMpAccounts('u1'), {}, []],
    ['getAiProviders', (c) => c.getAiProviders(), { providers: [{ id: 'p' }] }, [{ id: 'p' }]],
    ['createCategory with data', (c) => c.createCategory('g', 'n'), { data: { id: 'k' } }, { id: 'k' }],
    ['updateChannel without data', (c) => c.updateChannel('c', { name: 'n' }), { id: 'c' }, { id: 'c' }],
    ['getUnreadCount without count', (c) => c.getUnreadCount('d', 'u1'), {}, 0],
    ['getGroups', (c) => c.getGroups('u1'), { data: [{ id: 'g95', name: 'T' }] }, [expect.objectContaining({ id: 'g95', friendName: 'T' })]],
    ['syncMessages', (c) => c.syncMessages({ channel_id: 'c' }), { messages: [{ id: 'm', sender_id: 'u', content: 'x', timestamp: 5 }], has_more: true }, { messages: [expect.objectContaining({ id: 'm', senderId: 'u', timestamp: 5 })], has_more: true }],
    ['getAllBots', (c) => c.getAllBots('u1'), { devices: [{ bots: [{ bot_id: '1' }] }, { bots: [{ bot_id: '2' }] }] }, [{ bot_id: '1' }, { bot_id: '2' }]],
  ])('%s', async (_name, call, answer, expected) => {
    fetchMock.mockResolvedValueOnce(json(answer));
    await expect(call(client)).resolves.toEqual(expected);
  });

  it('rejects getAllBots when the answer has no devices', async () => {
    fetchMock.mockResolvedValueOnce(json({}));
    await expect(client.getAllBots('u1')).rejects.toThrow();
  });

  it.each([
    ['a guild entry', [{ id: 'g1', role: 'admin', permission_level: 4 }], { owner_id: 'x' }, { role: 'admin', permission_level: 4 }],
    ['ownership', [], { owner_id: 'u1' }, { role: 'owner', permission_level: 5 }],
    ['neither', [], { owner_id: 'x' }, { role: 'member', permission_level: 2 }],
  ])('getCommunitiesWithPermission takes the role from %s', async (_name, guilds, community, expected) => {
    fetchMock.mockImplementation(async (url) =>
      json(url.includes('/api/guilds/user/u1') ? guilds : [{ id: 'g1', name: 'G', ...community }]),
    );
    await expect(client.getCommunitiesWithPermission('u1')).resolves.toEqual([
      expect.objectContaining({ id: 'g1', ...expected }),
    ]);
  });
});

describe('uploads', () => {
  it('posts the file as form data without a token or time-out', async () => {
    client.setToken('tok');
    fetchMock.mockResolvedValueOnce(json({ url: '/uploads/a.png' }));
    await expect(client.uploadAvatar(new Blob(['x']))).resolves.toEqual({ url: '/uploads/a.png' });
    const [url, init] = fetchMock.mock.lastCall!;
    expect(url).toBe(`${BASE}/api/upload/avatar`);
    expect(init.method).toBe('POST');
    expect(init.body).toBeInstanceOf(FormData);
    expect((init.body as FormData).get('file')).toBeTruthy();
    expect(init.headers).toBeUndefined();
    expect(init.signal).toBeUndefined();
  });

  it('fails with "Upload failed" on a non-2xx status', async () => {
    fetchMock.mockResolvedValueOnce(json({ message: 'too big' }, 413));
    await expect(client.uploadBotAvatar(new Blob(['x']))).rejects.toThrow('Upload failed');
  });
});

describe('native-backed methods', () => {
  it('writes an agent file under the bare agent id', async () => {
    await expect(client.updateOpenClawAgentFile('openclaw/helper', 'IDENTITY', 'text')).resolves.toEqual({ ok: true });
    expect(invoke).toHaveBeenCalledWith('write_openclaw_agent_file', { agentId: 'helper', fileType: 'IDENTITY', content: 'text' });
  });

  it('saves WeCom accounts through the command', async () => {
    await client.saveWecomAccounts([]);
    expect(invoke).toHaveBeenCalledWith('save_wecom_accounts', { accounts: [] });
  });
});
