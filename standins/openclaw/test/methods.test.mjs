import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { control, handshake, http, makeHome, startGateway } from '../testing/harness.mjs';

const T = { timeout: 120000 };
const KEY = 'agent:main:channel-123456';

describe('gateway methods', () => {
  let h;
  let gw;
  const clients = [];
  const open = async () => {
    const r = await handshake(gw.url);
    assert.equal(r.hello.json.ok, true);
    clients.push(r.client);
    return r.client;
  };

  before(async () => {
    h = makeHome({
      agents: { entries: { sales: { name: 'Sales', workspace: 'WS', agentDir: 'AD' } } },
      channels: { wecom: { enabled: true, accounts: { acc1: { name: '企业一号', botId: 'b', secret: 's' } } } },
    });
    // Workspace paths of the entry point into the temporary home.
    const cfg = JSON.parse(fs.readFileSync(path.join(h.home, 'openclaw.json'), 'utf8'));
    cfg.agents.entries.sales.workspace = path.join(h.home, 'workspace', 'sales');
    cfg.agents.entries.sales.agentDir = path.join(h.home, 'agents', 'sales', 'agent');
    fs.writeFileSync(path.join(h.home, 'openclaw.json'), JSON.stringify(cfg, null, 2));
    fs.mkdirSync(path.join(h.home, 'workspace', 'sales'), { recursive: true });
    fs.writeFileSync(path.join(h.home, 'workspace', 'sales', 'IDENTITY.md'), '# IDENTITY.md - 小销\n\n- **Name:** 小销\n- **Emoji:** 🛒\n');
    gw = await startGateway(h.env);
  });
  afterEach(async () => {
    await http(gw.port, 'DELETE', '/__control');
    while (clients.length) await clients.pop().close();
  });
  after(async () => {
    await gw?.stop();
    h?.cleanup();
  });

  test('chat.send: response with the run id, then a delta and a final assistant session.message', T, async () => {
    const c = await open();
    const sub = await c.request('s1', 'sessions.messages.subscribe', { key: KEY });
    assert.deepEqual(sub.payload, { subscribed: true, key: KEY });
    const res = await c.request('m1', 'chat.send', { sessionKey: KEY, message: '你好', idempotencyKey: '123456-1700000000000' });
    assert.equal(res.ok, true);
    assert.equal(res.payload.runId, '123456-1700000000000');
    const delta = await c.frame((f) => f.event === 'session.message');
    assert.equal(delta.payload.state, 'delta');
    assert.equal(delta.payload.sessionKey, KEY);
    assert.equal(delta.payload.message.role, 'assistant');
    const final = await c.frame((f) => f.event === 'session.message');
    assert.equal(final.payload.state, 'final');
    assert.equal(final.payload.runId, '123456-1700000000000');
    assert.equal(final.payload.message.content, '收到：你好');
    assert.ok(final.seq > delta.seq);
  });

  test('GET /__sent: the session events sent, with the time they left', T, async () => {
    await http(gw.port, 'DELETE', '/__received');
    const c = await open();
    const before = Date.now();
    await c.request('m1', 'chat.send', { sessionKey: KEY, message: '计时', idempotencyKey: 'sent-1' });
    const final = await c.frame((f) => f.event === 'session.message' && f.payload.state === 'final');
    const sent = (await http(gw.port, 'GET', '/__sent?event=session.message&runId=sent-1')).json;
    assert.deepEqual(sent.map((r) => r.state), ['delta', 'final']);
    assert.equal(sent[1].sessionKey, KEY);
    assert.equal(sent[1].targets, 1);
    assert.ok(sent[1].at >= final.payload.message.timestamp && sent[1].at >= before && sent[1].at <= Date.now());
    const received = (await http(gw.port, 'GET', '/__received?detail=1&method=chat.send')).json;
    assert.ok(received[0].at >= before && received[0].at <= sent[0].at);
    // Read with forget=1, the events are dropped; the count stays absolute.
    const total = (await http(gw.port, 'GET', '/__state')).json.sentTotal;
    assert.equal((await http(gw.port, 'GET', '/__sent?forget=1')).json.length, 2);
    assert.deepEqual((await http(gw.port, 'GET', '/__sent')).json, []);
    assert.equal((await http(gw.port, 'GET', '/__state')).json.sentTotal, total);
  });

  test('session messages reach subscribers of the key only', T, async () => {
    const sender = await open();
    const watcher = await open();
    const other = await open();
    await watcher.request('s', 'sessions.messages.subscribe', { key: KEY });
    await other.request('s', 'sessions.messages.subscribe', { key: 'agent:main:dm-9' });
    await sender.request('m', 'chat.send', { sessionKey: KEY, message: 'x', idempotencyKey: 'r-1' });
    const final = await watcher.frame((f) => f.event === 'session.message' && f.payload.state === 'final');
    assert.equal(final.payload.message.content, '收到：x');
    // Frames of one socket keep their order: an event for `other` would precede this response.
    const res = await other.request('h', 'health');
    assert.equal(res.ok, true);
    assert.equal(other.queue.some((m) => m.json?.event === 'session.message'), false);
  });

  test('the same idempotency key twice starts one run only', T, async () => {
    const c = await open();
    await c.request('a', 'chat.send', { sessionKey: KEY, message: 'one', idempotencyKey: 'dup-1' });
    const again = await c.request('b', 'chat.send', { sessionKey: KEY, message: 'one', idempotencyKey: 'dup-1' });
    assert.equal(again.payload.duplicate, true);
    const hist = await c.request('c', 'chat.history', { sessionKey: KEY });
    assert.equal(hist.payload.messages.filter((m) => m.runId === 'dup-1' && m.role === 'user').length, 1);
  });

  test('chat.send without a session key is an error response', T, async () => {
    const c = await open();
    const res = await c.request('legacy', 'chat.send', { channelId: 'c1', content: 'hi' });
    assert.equal(res.ok, false);
    assert.equal(res.error.code, 'INVALID_REQUEST');
  });

  test('chat.abort stops a run whose final reply is pending', T, async () => {
    const c = await open();
    await control(gw.port, { chat: { finalDelayMs: 600000 } });
    await c.request('m', 'chat.send', { sessionKey: KEY, message: 'long', idempotencyKey: 'run-long' });
    const res = await c.request('a', 'chat.abort', { sessionKey: KEY, runId: 'run-long' });
    assert.deepEqual(res.payload, { ok: true, aborted: true, runIds: ['run-long'] });
    const none = await c.request('b', 'chat.abort', { sessionKey: KEY, runId: 'run-long' });
    assert.equal(none.payload.aborted, false);
  });

  test('sessions.reset and sessions.delete', T, async () => {
    const c = await open();
    await c.request('m', 'chat.send', { sessionKey: KEY, message: 'hi', idempotencyKey: 'r-reset' });
    await c.frame((f) => f.event === 'session.message' && f.payload.state === 'final');
    const reset = await c.request('r', 'sessions.reset', { key: KEY });
    assert.equal(reset.ok, true);
    assert.equal((await c.request('h', 'chat.history', { sessionKey: KEY })).payload.messages.length, 0);
    const del = await c.request('d', 'sessions.delete', { key: KEY, deleteTranscript: true, emitLifecycleHooks: false });
    assert.deepEqual(del.payload, { ok: true, key: KEY, deleted: true });
    const again = await c.request('d2', 'sessions.delete', { key: KEY, deleteTranscript: true, emitLifecycleHooks: false });
    assert.equal(again.payload.deleted, false);
  });

  test('the turns of a session live in its transcript on disk; chat.history reads them back', T, async () => {
    const key = 'agent:main:transcript-1';
    const c = await open();
    for (const i of [1, 2]) {
      await c.request(`m${i}`, 'chat.send', { sessionKey: key, message: `第${i}条`, idempotencyKey: `tr-${i}` });
      await c.frame((f) => f.event === 'session.message' && f.payload.state === 'final' && f.payload.runId === `tr-${i}`);
    }
    assert.equal((await http(gw.port, 'GET', '/__state')).json.sessions.find((s) => s.key === key).messages, 4);
    const { sessionId, messageCount } = (await c.request('l', 'sessions.list')).payload.sessions.find((s) => s.key === key);
    assert.equal(messageCount, 4);
    const file = path.join(h.home, 'transcripts', `${sessionId}.jsonl`);
    const turns = fs.readFileSync(file, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
    assert.deepEqual(
      turns.map((t) => [t.role, t.content, t.runId]),
      [['user', '第1条', 'tr-1'], ['assistant', '收到：第1条', 'tr-1'], ['user', '第2条', 'tr-2'], ['assistant', '收到：第2条', 'tr-2']],
    );
    fs.appendFileSync(file, '{"role":"user","cont'); // a line cut short is skipped
    assert.deepEqual((await c.request('h', 'chat.history', { sessionKey: key })).payload.messages, turns);
    const reset = await c.request('r', 'sessions.reset', { key });
    assert.equal(fs.existsSync(file), false);
    await c.request('m3', 'chat.send', { sessionKey: key, message: '第3条', idempotencyKey: 'tr-3' });
    await c.frame((f) => f.event === 'session.message' && f.payload.state === 'final' && f.payload.runId === 'tr-3');
    const next = path.join(h.home, 'transcripts', `${reset.payload.sessionId}.jsonl`);
    assert.equal(fs.readFileSync(next, 'utf8').trim().split('\n').length, 2);
    await c.request('d', 'sessions.delete', { key, deleteTranscript: true, emitLifecycleHooks: false });
    assert.equal(fs.existsSync(next), false);
  });

  test('a question from the agent, answered with question.resolve', T, async () => {
    const c = await open();
    await c.request('m', 'chat.send', { sessionKey: 'agent:main:dm-7', message: '帮我选 [[ask]]', idempotencyKey: 'q-run' });
    const q = await c.frame((f) => f.event === 'question.requested');
    assert.equal(q.payload.sessionKey, 'agent:main:dm-7');
    const qid = q.payload.questions[0].questionId;
    const res = await c.request('r', 'question.resolve', { id: q.payload.id, answers: { answers: { [qid]: ['选项A'] } }, resolvedBy: 'plain-text', resolutionId: 'x' });
    assert.equal(res.ok, true);
    const final = await c.frame((f) => f.event === 'session.message' && f.payload.state === 'final');
    assert.equal(final.payload.message.content, '已收到回答：选项A');
    const unknown = await c.request('r2', 'question.resolve', { id: q.payload.id, cancel: true });
    assert.equal(unknown.ok, false);
  });

  test('a secret answer is never echoed', T, async () => {
    const c = await open();
    await c.request('m', 'chat.send', { sessionKey: 'agent:main:dm-8', message: '[[secret]]', idempotencyKey: 's-run' });
    const q = await c.frame((f) => f.event === 'question.requested');
    assert.equal(q.payload.questions[0].isSecret, true);
    await c.request('r', 'question.resolve', { id: q.payload.id, answers: { answers: { q1: ['sk-very-secret'] } }, resolvedBy: 'secret-input' });
    const final = await c.frame((f) => f.event === 'session.message' && f.payload.state === 'final');
    assert.equal(final.payload.message.content.includes('sk-very-secret'), false);
  });

  test('agents.list from the configuration and the workspaces', T, async () => {
    const c = await open();
    const res = await c.request('a', 'agents.list');
    const ids = res.payload.agents.map((a) => a.id);
    assert.deepEqual(ids, ['main', 'sales']);
    const sales = res.payload.agents[1];
    assert.deepEqual([sales.name, sales.identityName, sales.identityEmoji], ['Sales', '小销', '🛒']);
  });

  test('agents.create, agents.files.set and agents.files.get', T, async () => {
    const c = await open();
    const ws = path.join(h.home, 'workspace', 'rpc-agent');
    const created = await c.request('c', 'agents.create', { name: 'rpc-agent', workspace: ws, agentDir: path.join(h.home, 'agents', 'rpc-agent', 'agent') });
    assert.equal(created.ok, true);
    const dup = await c.request('c2', 'agents.create', { name: 'RPC-agent', workspace: ws, agentDir: 'x' });
    assert.equal(dup.ok, false);
    const set = await c.request('s', 'agents.files.set', { agentId: 'rpc-agent', name: 'identity', content: '- **Name:** 远程\n' });
    assert.equal(set.ok, true);
    assert.equal(fs.readFileSync(path.join(ws, 'IDENTITY.md'), 'utf8'), '- **Name:** 远程\n');
    const got = await c.request('g', 'agents.files.get', { agentId: 'rpc-agent', file: 'identity' });
    assert.equal(got.payload.file.content, '- **Name:** 远程\n');
    const missing = await c.request('g2', 'agents.files.get', { agentId: 'rpc-agent', file: 'memory' });
    assert.equal(missing.payload.file.missing, true);
    const bad = await c.request('g3', 'agents.files.get', { agentId: '../x', file: 'identity' });
    assert.equal(bad.ok, false);
    const badFile = await c.request('g4', 'agents.files.set', { agentId: 'rpc-agent', file: '../../evil', content: 'x' });
    assert.equal(badFile.ok, false);
    const list = await c.request('l', 'agents.list');
    assert.ok(list.payload.agents.some((a) => a.id === 'rpc-agent'));
  });

  test('channels.status and channels.list from the configuration, with forced account state', T, async () => {
    const c = await open();
    let res = await c.request('s', 'channels.status', { channel: 'wecom' });
    assert.deepEqual(res.payload.channelOrder, ['wecom']);
    assert.equal(res.payload.channelAccounts.wecom[0].accountId, 'acc1');
    assert.equal(res.payload.channelAccounts.wecom[0].running, false);
    await control(gw.port, { channelStatus: { acc1: { running: true, lifecycle: 'running' } } });
    res = await c.request('s2', 'channels.status', { channel: 'wecom' });
    assert.equal(res.payload.channelAccounts.wecom[0].running, true);
    const list = await c.request('l', 'channels.list', {});
    assert.deepEqual(list.payload.channels.map((x) => x.id), ['wecom']);
  });

  test('unknown methods and a second connect are error responses', T, async () => {
    const c = await open();
    assert.equal((await c.request('u', 'no.such.method')).error.message, 'unknown method: no.such.method');
    assert.equal((await c.request('c', 'connect', {})).ok, false);
  });

  test('per-method control: forced error, forced payload, no answer', T, async () => {
    const c = await open();
    await control(gw.port, { methods: { 'agents.list': { error: 'boom' }, 'channels.status': { payload: null }, health: { silent: true } } });
    const err = await c.request('a', 'agents.list');
    assert.deepEqual([err.ok, err.error.message], [false, 'boom']);
    const nul = await c.request('b', 'channels.status', { channel: 'wecom' });
    assert.deepEqual([nul.ok, nul.payload], [true, null]);
    c.send({ type: 'req', id: 'quiet', method: 'health', params: {} });
    const next = await c.request('after', 'status');
    assert.equal(next.ok, true);
    assert.equal(c.queue.some((m) => m.json?.id === 'quiet'), false);
  });

  test('held answers released in reverse order (answers out of order)', T, async () => {
    const c = await open();
    await control(gw.port, { methods: { health: { hold: true } } });
    c.send({ type: 'req', id: 'h1', method: 'health', params: {} });
    c.send({ type: 'req', id: 'h2', method: 'health', params: {} });
    const status = await c.request('s', 'status');
    assert.equal(status.ok, true);
    const released = await http(gw.port, 'POST', '/__release', { method: 'health', reverse: true });
    assert.equal(released.json.sent, 2);
    assert.equal((await c.next()).json.id, 'h2');
    assert.equal((await c.next()).json.id, 'h1');
  });

  test('a method answered by closing the connection', T, async () => {
    const c = await open();
    await control(gw.port, { methods: { 'chat.send': { close: true } } });
    c.send({ type: 'req', id: 'x', method: 'chat.send', params: { sessionKey: KEY, message: 'hi', idempotencyKey: 'k' } });
    assert.equal((await c.closed).code, 1000);
  });

  test('control endpoints: pushed events, raw frames, received frames in order', T, async () => {
    await http(gw.port, 'DELETE', '/__received');
    const c = await open();
    await c.request('r1', 'health');
    await c.request('r2', 'sessions.messages.subscribe', { key: KEY });
    const pushed = await http(gw.port, 'POST', '/__event', { event: 'session.ended', payload: { sessionKey: KEY } });
    assert.equal(pushed.json.sent, 1);
    const ev = await c.frame((f) => f.event === 'session.ended');
    assert.deepEqual(ev.payload, { sessionKey: KEY });
    await http(gw.port, 'POST', '/__event?raw=1', 'ping');
    assert.equal((await c.next((m) => m.json === null)).text, 'ping');
    const received = await http(gw.port, 'GET', '/__received');
    assert.deepEqual(received.json.map((f) => f.method), ['connect', 'health', 'sessions.messages.subscribe']);
    const subs = await http(gw.port, 'GET', '/__received?method=sessions.messages.subscribe');
    assert.deepEqual(subs.json[0].params, { key: KEY });
    // forget=1: what was read (and anything before it) is dropped, and `since` keeps counting.
    const total = (await http(gw.port, 'GET', '/__state')).json.receivedTotal;
    const read = await http(gw.port, 'GET', `/__received?since=${total - 1}&forget=1`);
    assert.deepEqual(read.json.map((f) => f.method), ['sessions.messages.subscribe']);
    assert.deepEqual((await http(gw.port, 'GET', '/__received')).json, []);
    await c.request('r3', 'health');
    assert.deepEqual((await http(gw.port, 'GET', `/__received?since=${total}`)).json.map((f) => f.method), ['health']);
  });

  test('stall: a gateway that stops reading, then reads everything once released', T, async () => {
    const c = await open();
    const before = (await http(gw.port, 'GET', '/__received')).json.length;
    await control(gw.port, { stall: true });
    const state = await http(gw.port, 'GET', '/__state');
    assert.ok(state.json.connections.some((x) => x.stalled));
    const chunk = Buffer.alloc(1 << 20, 0x61);
    const frames = 64; // far more than the socket buffers of both ends can hold
    for (let i = 0; i < frames; i++) c.ws.send(chunk, { binary: true });
    c.send({ type: 'req', id: 'late', method: 'health', params: {} });
    const during = (await http(gw.port, 'GET', '/__received')).json.length - before;
    assert.ok(during < frames, `read ${during} frames while stalled`);
    await control(gw.port, { stall: false });
    const res = await c.frame((f) => f.id === 'late');
    assert.equal(res.ok, true);
    assert.equal((await http(gw.port, 'GET', '/__received')).json.length - before, frames + 1);
  });

  test('silent: no answers, events or pongs while the socket stays open; released, it goes on', T, async () => {
    const c = await open();
    await control(gw.port, { silent: true });
    const state = await http(gw.port, 'GET', '/__state');
    assert.ok(state.json.connections.some((x) => x.silent && x.stalled));
    let pongs = 0;
    const ponged = new Promise((resolve) => c.ws.on('pong', () => resolve(++pongs)));
    c.ws.ping();
    c.send({ type: 'req', id: 'quiet', method: 'health', params: {} });
    assert.equal((await http(gw.port, 'POST', '/__event', { event: 'tick', payload: {} })).json.sent, 0);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(pongs, 0);
    assert.equal(c.queue.length, 0);
    assert.equal(c.ws.readyState, c.ws.OPEN);
    await control(gw.port, { silent: false });
    assert.equal((await c.frame((f) => f.id === 'quiet')).ok, true);
    await ponged;
  });
});
