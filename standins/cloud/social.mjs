// Friends, friend requests, blocking and notifications.

import { randomUUID } from 'node:crypto';
import { badRequest, forbidden, notFound } from './http.mjs';

function realUser(store, id) {
  const u = store.users.get(String(id ?? ''));
  if (!u || u.system) throw notFound('用户不存在');
  return u;
}

function requestRecord(store, q) {
  const from = store.users.get(q.from_user_id);
  const to = store.users.get(q.to_user_id);
  return {
    id: q.id, from_user_id: q.from_user_id, from_user_name: from?.username ?? '', from_user_avatar: from?.avatar ?? '',
    to_user_id: q.to_user_id, to_user_name: to?.username ?? '', message: q.message, status: q.status, created_at: q.created_at,
  };
}

function dropRequestNotification(store, q) {
  const list = store.notifications.get(q.to_user_id);
  if (!list) return;
  const i = list.findIndex((n) => n.data?.request_id === q.id);
  if (i >= 0) list.splice(i, 1);
}

function accept(store, hub, q) {
  q.status = 'accepted';
  const f = store.befriend(q.from_user_id, q.to_user_id);
  dropRequestNotification(store, q);
  hub.deliver([q.from_user_id, q.to_user_id], { type: 'new_dm', dm_id: f.dm_id });
  return { success: true, friendship_id: f.id, dm_id: f.dm_id };
}

export default function register(r) {
  r.add('GET', '/api/users/:userId/friends', ({ store, params }) => {
    const data = [];
    for (const f of store.friendships.values()) {
      if (f.a !== params.userId && f.b !== params.userId) continue;
      const other = store.users.get(f.a === params.userId ? f.b : f.a);
      if (!other) continue;
      data.push({
        friendship_id: f.id, dm_id: f.dm_id, created_at: f.created_at,
        user: { id: other.id, username: other.username, avatar: other.avatar, online_status: store.userStatus(other.id) },
      });
    }
    return { data };
  });

  r.add('POST', '/api/friends', ({ store, hub, user, body }) => {
    const other = realUser(store, body.userId ?? body.user_id);
    if (other.id === user.id) throw badRequest('不能添加自己为好友');
    const f = store.befriend(user.id, other.id);
    hub.deliver([user.id, other.id], { type: 'new_dm', dm_id: f.dm_id });
    return { success: true, friendship_id: f.id, dm_id: f.dm_id };
  }, { exempt: ['body.user_id'] });

  r.add('DELETE', '/api/friends/by_token/:friendId', ({ store, user, params }) => {
    const f = store.friendshipBetween(user.id, params.friendId);
    if (!f) throw notFound('好友关系不存在');
    store.friendships.delete(f.id);
    return { success: true };
  });

  r.add('DELETE', '/api/friends/:userId/:friendshipId', ({ store, params }) => {
    const f = store.friendships.get(params.friendshipId);
    if (!f || (f.a !== params.userId && f.b !== params.userId)) throw notFound('好友关系不存在');
    store.friendships.delete(f.id);
    return { success: true };
  });

  r.add('POST', '/api/friends/dm', ({ store, hub, user, body }) => {
    const other = realUser(store, body.friend_id);
    if (!store.friendshipBetween(user.id, other.id)) throw forbidden('你们还不是好友');
    let dm = store.findDm(user.id, other.id);
    if (!dm) {
      dm = store.createConversation({ kind: 'dm', creator_id: user.id, member_ids: [other.id] });
      hub.deliver([user.id, other.id], { type: 'new_dm', dm_id: dm.id });
    }
    return { success: true, data: { dm_id: dm.id } };
  });

  r.add('POST', '/api/friend-requests', ({ store, hub, user, body }) => {
    const to = realUser(store, body.to_user_id);
    if (to.id === user.id) throw badRequest('不能添加自己为好友');
    if (store.friendshipBetween(user.id, to.id)) throw badRequest('你们已经是好友了');
    if (store.blocks.has(`${to.id}|${user.id}`)) throw forbidden('对方拒绝接收你的好友请求');
    for (const q of store.friendRequests.values()) {
      if (q.status === 'pending' && q.from_user_id === user.id && q.to_user_id === to.id) throw badRequest('好友请求已存在，请等待对方处理');
    }
    // A pending request the other way round is simply accepted.
    for (const q of store.friendRequests.values()) {
      if (q.status === 'pending' && q.from_user_id === to.id && q.to_user_id === user.id) return accept(store, hub, q);
    }
    const q = {
      id: randomUUID(), from_user_id: user.id, to_user_id: to.id, message: String(body.message ?? '').slice(0, 200),
      status: 'pending', created_at: store.iso(),
    };
    store.friendRequests.set(q.id, q);
    store.notify(to.id, 'friend_request', {
      message: q.message, from_user_id: user.id, from_user_name: user.username, from_user_avatar: user.avatar, request_id: q.id,
    });
    return { success: true, request_id: q.id };
  });

  r.add('DELETE', '/api/friend-requests/:requestId', ({ store, params, query }) => {
    const q = store.friendRequests.get(params.requestId);
    if (!q || q.from_user_id !== query.from_uid) throw notFound('好友请求不存在');
    store.friendRequests.delete(q.id);
    dropRequestNotification(store, q);
    return { success: true };
  });

  r.add('PUT', '/api/friends/:userId/:requestId/accept', ({ store, hub, params }) => {
    const q = store.friendRequests.get(params.requestId);
    if (!q || q.to_user_id !== params.userId) throw notFound('好友请求不存在');
    if (q.status !== 'pending') throw badRequest('好友请求已处理');
    return accept(store, hub, q);
  });

  r.add('PUT', '/api/friend-requests/reject', ({ store, body }) => {
    const q = store.friendRequests.get(String(body.request_id ?? ''));
    if (!q || q.to_user_id !== body.uid) throw notFound('好友请求不存在');
    if (q.status !== 'pending') throw badRequest('好友请求已处理');
    q.status = 'rejected';
    dropRequestNotification(store, q);
    return { success: true };
  });

  r.add('GET', '/api/friend-requests/sent/:userId', ({ store, params }) => ({
    data: [...store.friendRequests.values()].filter((q) => q.from_user_id === params.userId).map((q) => requestRecord(store, q)),
  }));

  r.add('GET', '/api/friend-requests/received/:userId', ({ store, params }) => ({
    data: [...store.friendRequests.values()].filter((q) => q.to_user_id === params.userId).map((q) => requestRecord(store, q)),
  }));

  // ---- blocking ----

  r.add('POST', '/api/blocked-users', ({ store, body }) => {
    const other = realUser(store, body.blocked_user_id);
    if (other.id === body.user_id) throw badRequest('不能屏蔽自己');
    store.blocks.add(`${body.user_id}|${other.id}`);
    return { success: true };
  });

  r.add('GET', '/api/blocked-users/check', ({ store, query }) => ({
    blocked: store.blocks.has(`${query.user_id}|${query.blocked_user_id}`),
  }));

  r.add('DELETE', '/api/blocked-users/:blockedId', ({ store, params, query }) => {
    if (!store.blocks.delete(`${query.user_id}|${params.blockedId}`)) throw notFound('未屏蔽该用户');
    return { success: true };
  });

  r.add('GET', '/api/blocked-users/:userId', ({ store, params }) => {
    const out = [];
    for (const key of store.blocks) {
      const [a, b] = key.split('|');
      const u = a === params.userId ? store.users.get(b) : null;
      if (u) out.push({ id: u.id, username: u.username, avatar: u.avatar });
    }
    return out;
  });

  // ---- notifications ----

  r.add('GET', '/api/notifications/:userId', ({ store, params }) => ({ data: store.notifications.get(params.userId) ?? [] }));

  r.add('PUT', '/api/notifications/:userId/read-all', ({ store, params }) => {
    for (const n of store.notifications.get(params.userId) ?? []) n.isRead = true;
    return { success: true };
  });

  r.add('PUT', '/api/notifications/:userId/:notificationId', ({ store, params }) => {
    const n = (store.notifications.get(params.userId) ?? []).find((x) => x.id === params.notificationId);
    if (!n) throw notFound('通知不存在');
    n.isRead = true;
    return { success: true };
  });

  r.add('DELETE', '/api/notifications/:userId/:notificationId', ({ store, params }) => {
    const list = store.notifications.get(params.userId) ?? [];
    const i = list.findIndex((x) => x.id === params.notificationId);
    if (i < 0) throw notFound('通知不存在');
    list.splice(i, 1);
    return { success: true };
  });

  r.add('DELETE', '/api/notifications/:userId', ({ store, params }) => {
    store.notifications.set(params.userId, []);
    return { success: true };
  });
}
