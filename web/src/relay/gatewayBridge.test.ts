import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GatewayBridge } from './gatewayBridge';
import { agentSessionKey, groupConversation, mpConversation } from './sessionKey';
import { fakeNative, flush, quietConsole } from './testing';

let native: ReturnType<typeof fakeNative>;

function bridgeWith(commands: Record<string, (a: Record<string, unknown>) => unknown>, token = '') {
  native = fakeNative(commands);
  native.deps.getGatewayToken = () => token;
  return new GatewayBridge({ url: 'ws://127.0.0.1:18789', token: '' }, native.deps);
}

async function connected(extra: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  const b = bridgeWith({ connect_gateway: () => 'connected', gateway_rpc: () => 'ok', ...extra });
  await b.connect();
  native.emit('gateway:connected', { scopes: [] });
  return b;
}

const rpcCalls = () => native.calls.filter((c) => c.cmd === 'gateway_rpc').map((c) => c.args);

beforeEach(() => {
  quietConsole();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('agent session key', () => {
  it.each([
    ['main', 'channel-123456', 'agent:main:channel-123456'],
    ['openclaw/main', 'dm-42', 'agent:main:dm-42'],
    ['openclaw-main', 'dm-42', 'agent:main:dm-42'],
    ['openclawmain', 'dm-42', 'agent:openclawmain:dm-42'],
    ['openclaw/openclaw/x', 'dm-1', 'agent:openclaw/x:dm-1'],
  ])('%s with %s', (agent, user, key) => {
    expect(agentSessionKey(agent, user)).toBe(key);
  });

  it.each([
    ['123456', 'channel-123456'],
    ['95abc', 'channel-95abc'],
  ])('group channel %s', (id, name) => expect(groupConversation(id)).toBe(name));

  it.each([
    ['mpkey_123456789', 'dm-23456789'],
    ['23456789', 'dm-23456789'],
    ['abc', 'dm-abc'],
  ])('official-account key %s', (key, name) => expect(mpConversation(key)).toBe(name));
});

describe('connect', () => {
  it('passes the growing start-up wait and races it with 30 s more', async () => {
    vi.useFakeTimers();
    const b = bridgeWith({ connect_gateway: () => new Promise(() => {}) });
    const first = b.connect().catch((e: Error) => e.message);
    expect(native.calls[0].args).toEqual({ url: 'ws://127.0.0.1:18789', startup_wait_secs: 120 });
    await vi.advanceTimersByTimeAsync(149_999);
    expect(b.getState()).toBe('connecting');
    await vi.advanceTimersByTimeAsync(1);
    expect(await first).toBe('connect_gateway timeout');
    expect(b.getState()).toBe('error');
    expect(b.reconnectAttempt).toBe(1);

    await vi.advanceTimersByTimeAsync(10_000); // reconnect 1
    expect(native.calls[1].args.startup_wait_secs).toBe(180);
    await vi.advanceTimersByTimeAsync(210_000); // its race
    await vi.advanceTimersByTimeAsync(10_000); // reconnect 2
    expect(native.calls[2].args.startup_wait_secs).toBe(240);
    await vi.advanceTimersByTimeAsync(269_999);
    expect(b.getState()).toBe('connecting');
    await vi.advanceTimersByTimeAsync(1);
    expect(b.getState()).toBe('error');
  });

  it('gives up after seven reconnects and logs the give-up line per further trigger', async () => {
    vi.useFakeTimers();
    const b = bridgeWith({ connect_gateway: () => Promise.reject('connection refused') });
    await b.connect().catch(() => {});
    for (let i = 0; i < 10; i++) await vi.advanceTimersByTimeAsync(10_000);
    const connects = native.calls.filter((c) => c.cmd === 'connect_gateway');
    expect(connects.map((c) => c.args.startup_wait_secs)).toEqual([120, 180, 240, 300, 360, 420, 480, 540]);
    expect(b.reconnectAttempt).toBe(GatewayBridge.MAX_RECONNECT_ATTEMPTS);
    expect(console.warn).toHaveBeenCalledWith('[Gateway] Max reconnect attempts reached, giving up');

    vi.mocked(console.warn).mockClear();
    native.emit('gateway:error', 'refused');
    native.emit('gateway:error', 'refused');
    expect(vi.mocked(console.warn).mock.calls.filter((c) => c[0] === '[Gateway] Max reconnect attempts reached, giving up')).toEqual([
      ['[Gateway] Max reconnect attempts reached, giving up'],
      ['[Gateway] Max reconnect attempts reached, giving up'],
    ]);
  });

  it('counts one failure reported twice (event and command) once', async () => {
    vi.useFakeTimers();
    let fail: (e: string) => void = () => {};
    const b = bridgeWith({ connect_gateway: () => new Promise((_, reject) => (fail = reject)) });
    const p = b.connect().catch(() => {});
    await flush();
    native.emit('gateway:error', 'handshake failed');
    fail('handshake failed');
    await p;
    expect(b.reconnectAttempt).toBe(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(native.calls.filter((c) => c.cmd === 'connect_gateway')).toHaveLength(2);
  });

  it('a successful connect resets the attempts; the state follows the connected event', async () => {
    vi.useFakeTimers();
    let ok = false;
    const b = bridgeWith({ connect_gateway: () => (ok ? 'connected' : Promise.reject('down')) });
    await b.connect().catch(() => {});
    ok = true;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(b.reconnectAttempt).toBe(0);
    expect(b.getState()).toBe('connecting');
    native.emit('gateway:connected', {});
    expect(b.getState()).toBe('authenticated');
  });

  it('"already connected" counts as connected', async () => {
    const b = bridgeWith({ connect_gateway: () => 'already connected' });
    const states: string[] = [];
    b.onStateChange((s) => states.push(s));
    await b.connect();
    expect(states).toEqual(['connecting', 'authenticated']);
    expect(b.isReady()).toBe(true);
  });

  it.each([
    ['connecting', () => new Promise(() => {})],
    ['authenticated', () => 'already connected'],
  ])('connect while %s sends nothing', async (_state, answer) => {
    const b = bridgeWith({ connect_gateway: answer });
    void b.connect();
    await flush();
    await b.connect();
    expect(native.calls.filter((c) => c.cmd === 'connect_gateway')).toHaveLength(1);
  });

  it.each([
    ['the stored token wins', 'stored', '  config  ', 'stored'],
    ['the configured token when none is stored', '', 'config', 'config'],
    ['no token key with neither', '', '   ', undefined],
  ])('%s', async (_name, stored, configured, sent) => {
    const b = bridgeWith({ connect_gateway: () => 'connected' }, stored);
    await b.connect({ token: configured });
    expect(native.calls[0].args.token).toBe(sent);
    expect('token' in native.calls[0].args).toBe(sent !== undefined);
  });

  it('disconnect removes the listeners and clears the session state', async () => {
    const b = await connected({ disconnect_gateway: () => Promise.reject('not connected') });
    await b.chat({ agentId: 'main', message: 'hi', user: 'dm-1', channelId: '1' });
    await b.disconnect();
    expect(b.getState()).toBe('disconnected');
    expect(native.listening('gateway:event')).toBe(false);
    expect(b.sessionToChannel.size).toBe(0);
  });
});

describe('requests and chat', () => {
  it('fails at once while not connected', async () => {
    const b = bridgeWith({});
    await expect(b.request('chat.send')).rejects.toThrow('Gateway not connected');
  });

  it('wraps a command failure', async () => {
    const b = await connected({ gateway_rpc: () => Promise.reject('not connected') });
    await expect(b.request('channels.list')).rejects.toThrow('RPC channels.list: not connected');
  });

  it('subscribes a session once per connection and sends with strictly increasing run ids', async () => {
    vi.useFakeTimers();
    vi.setSystemTime(1_700_000_000_000);
    const b = await connected();
    const r1 = await b.chat({ agentId: 'openclaw/main', message: 'a', user: 'dm-42', channelId: '42' });
    const r2 = await b.chat({ agentId: 'openclaw-main', message: 'b', user: 'dm-42', channelId: '42' });
    expect(r1.sessionKey).toBe('agent:main:dm-42');
    expect(r2.sessionKey).toBe('agent:main:dm-42');
    expect(r1.runId).toBe('42-1700000000000');
    expect(r2.runId).toBe('42-1700000000001');
    expect(rpcCalls().map((c) => c.method)).toEqual(['sessions.messages.subscribe', 'chat.send', 'chat.send']);
    expect(rpcCalls()[1].params).toEqual({ sessionKey: 'agent:main:dm-42', message: 'a', idempotencyKey: r1.runId });

    native.emit('gateway:disconnected', {});
    native.emit('gateway:connected', {});
    await b.chat({ agentId: 'main', message: 'c', user: 'dm-42', channelId: '42' });
    expect(rpcCalls().map((c) => c.method).slice(3)).toEqual(['sessions.messages.subscribe', 'chat.send']);
  });

  it('a failed subscribe does not stop the chat; a failed send does', async () => {
    const b = await connected({
      gateway_rpc: (a) => (a.method === 'sessions.messages.subscribe' ? Promise.reject('nope') : 'ok'),
    });
    await expect(b.chat({ agentId: 'main', message: 'x', user: 'dm-1', channelId: '1' })).resolves.toMatchObject({
      sessionKey: 'agent:main:dm-1',
    });
    native.commands.gateway_rpc = () => Promise.reject('closed');
    await expect(b.chat({ agentId: 'main', message: 'y', user: 'dm-1', channelId: '1' })).rejects.toThrow('RPC');
  });

  it('answers a question with a fresh 32-digit resolution id and the hosts only when given', async () => {
    const b = await connected();
    await b.resolveQuestion('q1', { a: ['x'] }, 'secret-input', ['api.example.com']);
    await b.resolveQuestion('q2', { a: ['y'] });
    await b.cancelQuestion('q3', 'secret-input');
    const [p1, p2, p3] = rpcCalls().map((c) => c.params as Record<string, unknown>);
    expect(p1).toMatchObject({ id: 'q1', answers: { answers: { a: ['x'] } }, secretStoreAllowedHosts: ['api.example.com'], resolvedBy: 'secret-input' });
    expect(p1.resolutionId).toMatch(/^[0-9a-f]{32}$/);
    expect(p2).not.toHaveProperty('secretStoreAllowedHosts');
    expect(p2.resolutionId).not.toBe(p1.resolutionId);
    expect(p3).toEqual({ id: 'q3', cancel: true, resolvedBy: 'secret-input' });
  });

  it('reset falls back to delete and forgets the key', async () => {
    const b = await connected({
      gateway_rpc: (a) => (a.method === 'sessions.reset' ? Promise.reject('unknown method') : 'ok'),
    });
    await b.chat({ agentId: 'main', message: 'x', user: 'dm-1', channelId: '1' });
    await b.resetSession('agent:main:dm-1');
    expect(rpcCalls().slice(-2)).toEqual([
      { method: 'sessions.reset', params: { key: 'agent:main:dm-1' } },
      { method: 'sessions.delete', params: { key: 'agent:main:dm-1', deleteTranscript: true, emitLifecycleHooks: false } },
    ]);
    expect(b.sessionToChannel.has('agent:main:dm-1')).toBe(false);
  });
});

describe('event dispatch', () => {
  const frame = (role: string, sessionKey: string, state = 'final') => ({
    type: 'event',
    event: 'session.message',
    payload: { sessionKey, state, message: { role, content: 'hello' } },
  });

  it.each([
    ['an assistant message of a mapped key', frame('assistant', 'agent:main:dm-1'), 1],
    ['a delta too', frame('assistant', 'agent:main:dm-1', 'delta'), 1],
    ['a user message', frame('user', 'agent:main:dm-1'), 0],
    ['a tool message', frame('tool', 'agent:main:dm-1'), 0],
    ['an unmapped key', frame('assistant', 'agent:other:dm-9'), 0],
    ['a response frame', { type: 'res', id: '1', ok: true, payload: { message: { role: 'assistant' } } }, 0],
  ])('%s reaches the channel handler %i time(s)', async (_name, f, times) => {
    const b = await connected();
    await b.chat({ agentId: 'main', message: 'x', user: 'dm-1', channelId: '1' });
    const handler = vi.fn();
    b.subscribeToChannel('1', handler);
    native.emit('gateway:event', f);
    expect(handler).toHaveBeenCalledTimes(times);
  });

  it('named handlers receive the payload; a throwing handler harms no other', async () => {
    const b = await connected();
    const seen: unknown[] = [];
    b.on('question.requested', () => {
      throw new Error('boom');
    });
    b.onQuestionRequested((r) => seen.push(r));
    native.emit('gateway:event', { type: 'event', event: 'question.requested', payload: { id: 'q' } });
    expect(seen).toEqual([{ id: 'q' }]);
  });
});

describe('extractContent', () => {
  const of = (content: unknown) => ({ message: { role: 'assistant', content } });
  it.each([
    ['a text', of('plain'), 'plain'],
    ['text parts joined', of([{ type: 'text', text: 'a' }, { type: 'image' }, { type: 'text', text: 'b' }]), 'ab'],
    ['a part without text', of([{ type: 'text' }, { type: 'text', text: 'x' }]), 'x'],
    ['one non-text part with text', of([{ type: 'thinking', text: 'hmm' }]), 'hmm'],
    ['no text parts, several parts', of([{ type: 'image' }, { type: 'image', text: 'x' }]), ''],
    ['an object with text', of({ text: 'obj' }), 'obj'],
    ['an object without text', of({ value: 1 }), ''],
    ['no message', {}, ''],
    ['not an object', 'x', ''],
  ])('%s', (_name, payload, text) => {
    expect(GatewayBridge.extractContent(payload)).toBe(text);
  });
});
