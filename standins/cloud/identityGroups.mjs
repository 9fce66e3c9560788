// A community's identity groups: named, coloured labels for members, in an order
// of their own. Listing needs membership; creating, editing, deleting and
// reordering need a community admin (level 4). The community's default bot group
// ("机器人", `is_default_bot`) can be moved but neither edited nor deleted. A new
// group may not take a reserved name ("机器人", "未分组") or an existing one.

import { randomUUID } from 'node:crypto';
import { badRequest, forbidden, notFound, requiredText } from './http.mjs';
import { COMMUNITY_ADMIN, communityOr404, requireLevel } from './membership.mjs';

const RESERVED = ['机器人', '未分组'];
const COLOR = /^#[0-9A-Fa-f]{6}$/;

const groupsOf = (store, cid) =>
  [...store.identityGroups.values()].filter((g) => g.community_id === cid).sort((a, b) => a.sort_order - b.sort_order);

const groupRecord = (store, g) => ({
  ...g,
  is_default_bot: g.is_default_bot === true,
  member_count: [...store.members.get(g.community_id).values()].filter((m) => m.identity_group_id === g.id).length,
});

function groupOr404(store, cid, id) {
  const g = store.identityGroups.get(id);
  if (!g || g.community_id !== cid) throw notFound('身份组不存在');
  return g;
}

const colorOf = (value, fallback) => {
  if (value === undefined) return fallback;
  if (typeof value !== 'string' || !COLOR.test(value)) throw badRequest('颜色格式无效');
  return value.toUpperCase();
};

/** The community's default group for bots, made with the community. */
export function addDefaultBotGroup(store, communityId) {
  const g = { id: randomUUID(), community_id: communityId, name: '机器人', color: '#9CA3AF', sort_order: 99, is_default_bot: true };
  store.identityGroups.set(g.id, g);
  return g;
}

export default function register(r) {
  r.add('GET', '/api/communities/:id/identity-groups', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, 1);
    return { data: groupsOf(store, c.id).map((g) => groupRecord(store, g)) };
  });

  r.add('POST', '/api/communities/:id/identity-groups', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    const name = requiredText(body.name, '身份组名称不能为空');
    if (RESERVED.includes(name)) throw badRequest('该名称为默认身份组，不可使用');
    const groups = groupsOf(store, c.id);
    if (groups.some((g) => g.name === name)) throw badRequest('身份组名称不可重复');
    const g = { id: randomUUID(), community_id: c.id, name, color: colorOf(body.color, '#99AAB5'), sort_order: groups.length };
    store.identityGroups.set(g.id, g);
    return { success: true, data: groupRecord(store, g) };
  });

  r.add('PUT', '/api/communities/:id/identity-groups/reorder', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    if (!Array.isArray(body.group_ids)) throw badRequest('group_ids 必须为列表');
    body.group_ids.forEach((gid, i) => {
      const g = store.identityGroups.get(gid);
      if (g?.community_id === c.id) g.sort_order = i;
    });
    return { success: true };
  });

  r.add('PUT', '/api/communities/:id/identity-groups/:groupId', ({ store, user, params, body }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    const g = groupOr404(store, c.id, params.groupId);
    if (g.is_default_bot) throw forbidden('默认身份组不可修改');
    if (body.name !== undefined) g.name = requiredText(body.name, '身份组名称不能为空');
    g.color = colorOf(body.color, g.color);
    return { success: true, data: groupRecord(store, g) };
  });

  r.add('DELETE', '/api/communities/:id/identity-groups/:groupId', ({ store, user, params }) => {
    const c = communityOr404(store, params.id);
    requireLevel(store, c.id, user.id, COMMUNITY_ADMIN);
    const g = groupOr404(store, c.id, params.groupId);
    if (g.is_default_bot) throw forbidden('默认身份组不可删除');
    store.identityGroups.delete(g.id);
    for (const m of store.members.get(c.id).values()) if (m.identity_group_id === g.id) m.identity_group_id = null;
    return { success: true };
  });
}
