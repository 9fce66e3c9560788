// Gateway methods: each takes (gw, conn, params) and answers {payload, after?}; `after` runs once the
// response has been sent (events that follow a request, such as the agent's reply to chat.send).
import { randomUUID } from 'node:crypto';
import {
  AgentError,
  DEFAULT_AGENT,
  addAgent,
  deleteAgent,
  findAgent,
  listAgents,
  readAgentFile,
  writeAgentFile,
} from './agents.mjs';
import { isObject } from './home.mjs';
import { MethodError, agentOfSessionKey, contentText } from './protocol.mjs';

const ASK_MARK = '[[ask]]';
const SECRET_MARK = '[[secret]]';

function requireText(params, ...names) {
  for (const n of names) {
    const v = params?.[n];
    if (typeof v === 'string' && v !== '') return v;
  }
  throw new MethodError('INVALID_REQUEST', `${names[0]} is required`);
}

function wrapAgentError(fn) {
  try {
    return fn();
  } catch (e) {
    if (e instanceof AgentError) throw new MethodError(e.code === 'NOT_FOUND' ? 'NOT_FOUND' : 'INVALID_REQUEST', e.message);
    throw e;
  }
}

/** The deterministic agent's reply to a user text. */
export function replyFor(text, agentId, chatControl = {}) {
  const template = typeof chatControl.reply === 'string' ? chatControl.reply : '收到：{text}';
  return template.replaceAll('{text}', text).replaceAll('{agent}', agentId ?? '');
}

function contentOf(text, chatControl) {
  return chatControl.contentForm === 'parts' ? [{ type: 'text', text }] : text;
}

/** Sends one session.message to the session's subscribers and to the connection that asked. */
function emitSessionMessage(gw, conn, session, runId, state, role, text, chatControl) {
  const payload = {
    sessionKey: session.key,
    sessionId: session.sessionId,
    agentId: session.agentId,
    runId,
    state,
    message: { role, content: role === 'assistant' ? contentOf(text, chatControl) : text, timestamp: Date.now() },
  };
  gw.emitToSession(session.key, 'session.message', payload, conn);
}

function questionRecord(session, runId, secret) {
  const base = { id: randomUUID(), sessionKey: session.key, agentId: session.agentId, runId };
  if (secret) {
    return {
      ...base,
      questions: [
        {
          questionId: 'q1',
          question: '请输入服务的 API 密钥',
          header: 'API_KEY',
          options: [],
          isSecret: true,
          secretStore: { name: 'API_KEY', reason: '调用服务需要密钥', allowedHosts: ['api.example.com'] },
          secretStoreExisting: false,
        },
      ],
    };
  }
  return {
    ...base,
    questions: [
      { questionId: 'q1', question: '请选择一个选项', header: '选择', options: [{ label: '选项A' }, { label: '选项B' }], isSecret: false },
    ],
  };
}

function chatSend(gw, conn, params) {
  const sessionKey = requireText(params, 'sessionKey');
  if (typeof params.message !== 'string' && !Array.isArray(params.message)) {
    throw new MethodError('INVALID_REQUEST', 'message is required');
  }
  const text = contentText(params.message);
  const runId = typeof params.idempotencyKey === 'string' && params.idempotencyKey ? params.idempotencyKey : randomUUID();
  const chatControl = gw.control.get().chat ?? {};
  const agentId = agentOfSessionKey(sessionKey) ?? DEFAULT_AGENT;
  if (chatControl.requireKnownAgent && !findAgent(gw.home, gw.config, agentId)) {
    throw new MethodError('NOT_FOUND', `unknown agent: ${agentId}`);
  }
  const session = gw.sessions.open(sessionKey, agentId);
  if (session.runIds.has(runId)) return { payload: { runId, status: 'in_flight', duplicate: true } };
  session.runIds.add(runId);
  gw.sessions.append(session, { role: 'user', content: text, runId, timestamp: Date.now() });

  const after = () => {
    if (chatControl.echoUser) emitSessionMessage(gw, conn, session, runId, 'final', 'user', text, chatControl);
    if (chatControl.silent) return;
    const deltaDelay = Number(chatControl.deltaDelayMs) || 0;
    const finalDelay = deltaDelay + (Number(chatControl.finalDelayMs) || 0);
    const asks = text.includes(ASK_MARK) || text.includes(SECRET_MARK);
    const reply = replyFor(text, agentId, chatControl);
    const run = gw.sessions.startRun(session, runId);
    run.timers.push(
      setTimeout(() => {
        emitSessionMessage(gw, conn, session, runId, 'delta', 'assistant', asks ? '' : reply.slice(0, Math.ceil(reply.length / 2)), chatControl);
      }, deltaDelay),
    );
    run.timers.push(
      setTimeout(() => {
        gw.sessions.endRun(session, runId);
        if (asks) {
          const record = questionRecord(session, runId, text.includes(SECRET_MARK));
          gw.questions.set(record.id, { record, secret: record.questions.some((q) => q.isSecret) });
          gw.emitToSession(session.key, 'question.requested', record, conn);
          return;
        }
        gw.sessions.append(session, { role: 'assistant', content: reply, runId, timestamp: Date.now() });
        emitSessionMessage(gw, conn, session, runId, 'final', 'assistant', reply, chatControl);
        if (chatControl.endSession) gw.emitToSession(session.key, 'session.ended', { sessionKey: session.key, reason: 'completed' }, conn);
      }, finalDelay),
    );
  };
  return { payload: { runId, status: 'started', sessionKey }, after };
}

function questionResolve(gw, conn, params) {
  const id = requireText(params, 'id');
  const q = gw.questions.get(id);
  if (!q) throw new MethodError('NOT_FOUND', `unknown question: ${id}`);
  gw.questions.delete(id);
  const chatControl = gw.control.get().chat ?? {};
  const { record, secret } = q;
  const session = gw.sessions.open(record.sessionKey, record.agentId ?? agentOfSessionKey(record.sessionKey) ?? DEFAULT_AGENT);
  let reply;
  if (params.cancel === true) reply = '已取消';
  else if (secret) reply = '已收到密钥（不回显）';
  else {
    const answers = isObject(params.answers?.answers) ? params.answers.answers : isObject(params.answers) ? params.answers : {};
    const parts = Object.values(answers).flatMap((v) => (Array.isArray(v) ? v : [v])).map(String);
    reply = `已收到回答：${parts.join('，')}`;
  }
  const runId = record.runId ?? randomUUID();
  return {
    payload: { ok: true, id, resolvedBy: params.resolvedBy ?? null },
    after: () => {
      gw.sessions.append(session, { role: 'assistant', content: reply, runId, timestamp: Date.now() });
      emitSessionMessage(gw, conn, session, runId, 'final', 'assistant', reply, chatControl);
    },
  };
}

function agentSummary(a) {
  return {
    id: a.id,
    name: a.name,
    identityName: a.identityName,
    identityEmoji: a.identityEmoji,
    identity: { name: a.identityName, emoji: a.identityEmoji },
    workspace: a.workspace,
    model: a.model,
    isDefault: a.isDefault,
  };
}

function channelsOf(config) {
  return isObject(config.channels) ? config.channels : {};
}

function channelsStatus(gw, conn, params) {
  const channels = channelsOf(gw.config);
  const wanted = typeof params?.channel === 'string' ? params.channel : null;
  const names = Object.keys(channels).filter((n) => !wanted || n === wanted);
  if (wanted && !names.includes(wanted)) names.push(wanted);
  const statusControl = gw.control.get().channelStatus ?? {};
  const payload = { ts: Date.now(), channelOrder: names, channelLabels: {}, channels: {}, channelAccounts: {} };
  for (const name of names) {
    const ch = isObject(channels[name]) ? channels[name] : {};
    const accounts = isObject(ch.accounts) ? ch.accounts : {};
    const configured = Object.keys(accounts).length > 0;
    payload.channelLabels[name] = name;
    payload.channels[name] = { configured, enabled: ch.enabled === true, running: false };
    payload.channelAccounts[name] = Object.entries(accounts).map(([accountId, acc]) => {
      const forced = isObject(statusControl[accountId]) ? statusControl[accountId] : {};
      return {
        accountId,
        name: isObject(acc) && typeof acc.name === 'string' ? acc.name : accountId,
        enabled: ch.enabled === true,
        configured: true,
        running: false,
        lifecycle: 'not-running',
        lastError: null,
        ...forced,
      };
    });
    payload.channels[name].running = payload.channelAccounts[name].some((a) => a.running === true);
  }
  return { payload };
}

function modelsList(gw) {
  const providers = isObject(gw.config.models?.providers) ? gw.config.models.providers : {};
  const models = [];
  for (const [provider, p] of Object.entries(providers)) {
    if (!isObject(p) || !Array.isArray(p.models)) continue;
    for (const m of p.models) if (isObject(m) && typeof m.id === 'string') models.push({ provider, id: m.id, ref: `${provider}/${m.id}`, name: m.name ?? m.id });
  }
  return { payload: { models } };
}

export const METHODS = {
  health: (gw) => ({ payload: { ok: true, ts: Date.now(), uptimeMs: Math.round(process.uptime() * 1000) } }),
  status: (gw) => ({
    payload: { ok: true, ts: Date.now(), agents: listAgents(gw.home, gw.config).length, sessions: gw.sessions.size, connections: gw.connections.size },
  }),
  'agents.list': (gw) => ({ payload: { defaultId: DEFAULT_AGENT, agents: listAgents(gw.home, gw.config).map(agentSummary) } }),
  'agents.create': (gw, conn, params) => {
    const id = requireText(params, 'agentId', 'id', 'name');
    const r = wrapAgentError(() =>
      addAgent(gw.home, { id, name: params.displayName ?? id, workspace: params.workspace, agentDir: params.agentDir, model: params.model }),
    );
    gw.reloadConfigNow();
    return { payload: { ok: true, agentId: r.agentId, name: r.name, workspace: r.workspace, agentDir: r.agentDir } };
  },
  'agents.delete': (gw, conn, params) => {
    const id = requireText(params, 'agentId', 'id');
    const r = wrapAgentError(() => deleteAgent(gw.home, id));
    gw.reloadConfigNow();
    return { payload: { ok: true, agentId: r.agentId, removed: true } };
  },
  'agents.files.get': (gw, conn, params) => {
    const agentId = requireText(params, 'agentId');
    const name = requireText(params, 'file', 'name');
    return { payload: wrapAgentError(() => readAgentFile(gw.home, gw.config, agentId, name)) };
  },
  'agents.files.set': (gw, conn, params) => {
    const agentId = requireText(params, 'agentId');
    const name = requireText(params, 'file', 'name');
    return { payload: wrapAgentError(() => writeAgentFile(gw.home, gw.config, agentId, name, params.content)) };
  },
  'channels.list': (gw) => ({
    payload: {
      channels: Object.entries(channelsOf(gw.config)).map(([id, ch]) => ({ id, name: id, type: id, enabled: isObject(ch) && ch.enabled === true })),
    },
  }),
  'channels.status': channelsStatus,
  'models.list': modelsList,
  'sessions.list': (gw) => ({
    payload: {
      sessions: [...gw.sessions.all()].map((s) => ({ key: s.key, sessionId: s.sessionId, agentId: s.agentId, messageCount: s.messageCount, updatedAt: s.updatedAt })),
    },
  }),
  'sessions.messages.subscribe': (gw, conn, params) => {
    const key = requireText(params, 'key', 'sessionKey');
    conn.subscriptions.add(key);
    return { payload: { subscribed: true, key } };
  },
  'sessions.messages.unsubscribe': (gw, conn, params) => {
    const key = requireText(params, 'key', 'sessionKey');
    return { payload: { unsubscribed: conn.subscriptions.delete(key), key } };
  },
  'sessions.reset': (gw, conn, params) => {
    const key = requireText(params, 'key', 'sessionKey');
    const session = gw.sessions.reset(key, agentOfSessionKey(key) ?? DEFAULT_AGENT);
    return {
      payload: { ok: true, key, sessionId: session.sessionId },
      after: () => gw.emitToSession(key, 'session.ended', { sessionKey: key, reason: 'reset' }, conn),
    };
  },
  'sessions.delete': (gw, conn, params) => {
    const key = requireText(params, 'key', 'sessionKey');
    const deleted = gw.sessions.delete(key, { deleteTranscript: params.deleteTranscript === true });
    return {
      payload: { ok: true, key, deleted },
      after: () => {
        if (deleted && params.emitLifecycleHooks !== false) gw.emitToSession(key, 'session.ended', { sessionKey: key, reason: 'deleted' }, conn);
      },
    };
  },
  'chat.send': chatSend,
  'chat.abort': (gw, conn, params) => {
    const key = requireText(params, 'sessionKey', 'key');
    const runIds = gw.sessions.abort(key, typeof params.runId === 'string' ? params.runId : null);
    return { payload: { ok: true, aborted: runIds.length > 0, runIds } };
  },
  'chat.history': (gw, conn, params) => {
    const key = requireText(params, 'sessionKey', 'key');
    const s = gw.sessions.get(key);
    return { payload: { sessionKey: key, messages: s ? gw.sessions.history(s) : [] } };
  },
  'question.resolve': questionResolve,
};
