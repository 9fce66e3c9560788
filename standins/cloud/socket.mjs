// The cloud socket at /ws: "register", "ping", "sync_message", "mp_reply" in;
// chat messages and notices out to the registered users.

import { WebSocketServer } from 'ws';
import { APP_ORIGIN } from './http.mjs';
import { clientMessageId, postMessage } from './messages.mjs';

/** The monotonic clock in µs: one clock for every process on the machine, for latency figures. */
export const monoUs = () => Number(process.hrtime.bigint() / 1000n);

/** Who is connected, and delivery of frames to users. */
export class Hub {
  constructor(store) {
    this.store = store;
    this.byUser = new Map(); // user id → Set of sockets
    // The monotonic time (µs) just before the last delivery's first socket write.
    this.lastDeliveryMono = null;
  }

  attach(userId, ws) {
    if (!this.byUser.has(userId)) this.byUser.set(userId, new Set());
    this.byUser.get(userId).add(ws);
  }

  detach(ws) {
    for (const [uid, set] of this.byUser) {
      set.delete(ws);
      if (set.size === 0) this.byUser.delete(uid);
    }
  }

  /** Sends a frame to every socket of the given users. → number of sockets reached */
  deliver(userIds, frame) {
    const text = JSON.stringify(frame);
    let n = 0;
    this.lastDeliveryMono = null;
    for (const uid of new Set(userIds)) {
      for (const ws of this.byUser.get(uid) ?? []) {
        if (ws.readyState === ws.OPEN) {
          this.lastDeliveryMono ??= monoUs();
          ws.send(text);
          n++;
        }
      }
    }
    return n;
  }

  /** Registered sockets, for the control surface. */
  list() {
    const out = [];
    for (const [uid, set] of this.byUser) for (const ws of set) out.push({ user_id: uid, machine_hash: ws.meta?.machine_hash ?? '' });
    return out;
  }

  closeAll() {
    for (const set of this.byUser.values()) for (const ws of set) ws.terminate();
    this.byUser.clear();
  }
}

const str = (v) => (typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v));

function redactFrame(frame) {
  if (!frame || typeof frame !== 'object') return frame;
  const copy = { ...frame };
  if ('token' in copy) copy.token = '[redacted]';
  return copy;
}

/** Decides who a "register" frame may speak for. → {ok, message} */
function checkRegister(store, frame, headerToken) {
  const userId = str(frame.user_id);
  const machineHash = str(frame.machine_hash);
  if (!userId) return { ok: false, message: '缺少 user_id' };
  const user = store.users.get(userId);
  if (!user || user.system) return { ok: false, message: '用户不存在' };
  const token = str(frame.token) || headerToken;
  if (token) {
    const s = store.sessions.get(token);
    if (!s) return { ok: false, message: '登录已过期，请重新登录' };
    if (s.user_id !== userId) return { ok: false, message: '令牌与用户不符' };
    return { ok: true };
  }
  if (store.policy.socketAuth === 'token') return { ok: false, message: '缺少令牌' };
  // The app's register frame carries no token: the user must have a live
  // session that signed in from this very machine.
  const live = store.sessionsOf(userId).some((s) => machineHash && s.machine_hash === machineHash);
  return live ? { ok: true } : { ok: false, message: '该设备没有有效的登录会话' };
}

function handleSync(store, hub, ws, frame) {
  const channelId = str(frame.channel_id);
  const senderId = str(frame.sender_id);
  const userId = ws.meta.user_id;
  if (!store.speaksFor(userId, senderId)) return { ok: false, message: '无权以该身份发送消息' };
  if (frame.bot_id && !store.speaksFor(userId, str(frame.bot_id))) return { ok: false, message: '无权操作该机器人' };
  if (!store.channelExists(channelId)) return { ok: false, message: '频道不存在' };
  if (!store.partiesOf(channelId).includes(senderId)) return { ok: false, message: '发送者不在该频道中' };
  const msg = postMessage(store, hub, channelId, {
    id: clientMessageId(store, frame.message_id),
    sender_id: senderId,
    sender_name: str(frame.sender_name),
    sender_avatar: frame.sender_avatar,
    sender_type: store.bots.has(senderId) ? 'bot' : 'user',
    content: frame.content,
    timestamp: Number.isFinite(frame.timestamp) ? frame.timestamp : undefined,
    mentioned_ids: Array.isArray(frame.mentioned_ids) ? frame.mentioned_ids : [],
    mentions: frame.mentions ?? null,
  });
  return { ok: true, message_id: msg.id };
}

export function attachSocket(server, store, hub, logger) {
  const wss = new WebSocketServer({ noServer: true, maxPayload: 1024 * 1024 });

  server.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const origin = req.headers.origin;
    if (url.pathname !== '/ws' || (origin !== undefined && origin !== APP_ORIGIN)) {
      socket.write('HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      socket.destroy();
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => {
      const auth = req.headers.authorization ?? '';
      ws.meta = { user_id: null, machine_hash: '', headerToken: auth.startsWith('Bearer ') ? auth.slice(7).trim() : url.searchParams.get('token') ?? '' };
      wss.emit('connection', ws, req);
    });
  });

  wss.on('connection', (ws) => {
    const reply = (frame) => { if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(frame)); };
    ws.on('message', (data, isBinary) => {
      if (isBinary) return;
      let frame;
      try {
        frame = JSON.parse(data.toString('utf8'));
      } catch {
        store.record({ via: 'ws', user_id: ws.meta.user_id, raw: data.toString('utf8').slice(0, 2000), error: 'unparsable' });
        return;
      }
      if (!frame || typeof frame !== 'object' || Array.isArray(frame)) return;
      store.record({ via: 'ws', user_id: ws.meta.user_id, type: str(frame.type), frame: redactFrame(frame) });
      const type = str(frame.type);
      if (type === 'ping') {
        reply({ type: 'ack', ack: 'ping', time: store.now() });
        return;
      }
      if (type === 'register') {
        const verdict = checkRegister(store, frame, ws.meta.headerToken);
        if (!verdict.ok) {
          reply({ type: 'error', action: 'register', message: verdict.message });
          ws.close(4401, 'unauthorized');
          return;
        }
        hub.detach(ws);
        ws.meta.user_id = str(frame.user_id);
        ws.meta.machine_hash = str(frame.machine_hash);
        hub.attach(ws.meta.user_id, ws);
        logger(`socket: registered user ${ws.meta.user_id}`);
        reply({ type: 'ack', ack: 'register', user_id: ws.meta.user_id });
        return;
      }
      if (!ws.meta.user_id) {
        reply({ type: 'error', message: '请先注册连接' });
        return;
      }
      if (type === 'sync_message') {
        let verdict;
        try {
          verdict = handleSync(store, hub, ws, frame);
        } catch (err) {
          verdict = { ok: false, message: err.message };
        }
        if (verdict.ok) store.changed();
        reply(verdict.ok
          ? { type: 'ack', ack: 'sync_message', message_id: verdict.message_id }
          : { type: 'error', action: 'sync_message', message_id: str(frame.message_id), message: verdict.message });
        return;
      }
      if (type === 'mp_reply') {
        store.mpReplies.push({ user_id: ws.meta.user_id, mp_msg_id: str(frame.mp_msg_id), content: str(frame.content), error: frame.error, at: store.iso() });
        reply({ type: 'ack', ack: 'mp_reply', mp_msg_id: str(frame.mp_msg_id) });
        return;
      }
      // Anything else is kept in the log only.
    });
    ws.on('close', () => hub.detach(ws));
    ws.on('error', () => hub.detach(ws));
  });

  return wss;
}
