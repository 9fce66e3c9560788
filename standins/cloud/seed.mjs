// Demo data for `--seed` and POST /__control/seed. Fixed ids, so that
// documentation and tests can name them. These are test credentials, not secrets.

export const DEMO = {
  user: { id: '100001', username: 'demo', password: 'Demo@2026', phone: '13800138000', email: 'demo@tidaro.test' },
  friend: { id: '100002', username: '小林', password: 'Lin@2026', phone: '13900139000' },
  member: { id: '100003', username: '阿杰', password: 'Jie@2026' },
  requester: { id: '100004', username: '小周', password: 'Zhou@2026' },
  bot: { bot_id: '318402667', name: '汐汐助手' },
  machineHash: 'demo-machine-0001',
  deviceName: '演示电脑',
};

export function seedDemo(store) {
  const t0 = store.now() - 2 * 3600_000;
  const d = DEMO;
  const demo = store.createUser(d.user);
  demo.bio = '这是演示账号';
  demo.exp = 120;
  const lin = store.createUser(d.friend);
  const jie = store.createUser(d.member);
  const zhou = store.createUser(d.requester);

  const bot = store.createBot({
    owner_id: demo.id, name: d.bot.name, bot_id: d.bot.bot_id, soul: '你是汐朵的演示助手。',
    machine_hash: d.machineHash, device_name: d.deviceName,
  });
  store.bindings.set(bot.bot_id, {
    bot_id: bot.bot_id, agent_id: 'openclaw/xixi', agent_name: '汐汐助手', device_id: d.machineHash,
    device_name: d.deviceName, uid: demo.id, bound_at: store.iso(t0),
  });
  const staff = store.createBot({ owner_id: '000000', name: '客服小朵', bot_id: '300000001' });
  staff.staff = true;

  // Community: two categories with channels, one loose channel, members and a bot.
  const c = store.createCommunity({ name: '汐朵开发者社区', owner_id: demo.id, avatar: '/avatars/team_avatars/0307.jpg', description: '演示社区' });
  store.addMember(c.id, lin.id, { role: 'admin', permission_level: 4 });
  store.addMember(c.id, jie.id);
  const core = { id: 'ig-core', community_id: c.id, name: '核心成员', color: '#5865F2', sort_order: 0 };
  store.identityGroups.set(core.id, core);
  store.membership(c.id, lin.id).identity_group_id = core.id;
  const notice = store.createCategory(c.id, '公告');
  const dev = store.createCategory(c.id, '项目开发');
  const welcome = store.createChannel(c.id, { name: '欢迎', category_id: notice.id, description: '新成员请先看这里' });
  const overview = store.createChannel(c.id, { name: '总览', category_id: dev.id });
  store.createChannel(c.id, { name: '桌面端', category_id: dev.id });
  const chat = store.createChannel(c.id, { name: '闲聊' });
  overview.bot_ids.add(bot.bot_id);
  store.communityBots.get(c.id).add(bot.bot_id);

  const at = (min) => t0 + min * 60_000;
  store.addMessage(welcome.id, { sender_id: '000000', sender_type: 'user', content: '欢迎来到汐朵开发者社区！', timestamp: at(0) });
  store.addMessage(overview.id, { sender_id: lin.id, content: '今天的构建已经通过了。', timestamp: at(10) });
  store.addMessage(overview.id, { sender_id: demo.id, content: `@${d.bot.name} 帮我总结一下今天的进展`, timestamp: at(12),
    mentioned_ids: [bot.bot_id], mentions: [{ user_id: bot.bot_id, name: d.bot.name, offset: 0, length: d.bot.name.length + 1 }] });
  store.addMessage(overview.id, { sender_id: bot.bot_id, content: '今天完成了登录流程和频道列表。', timestamp: at(13) });
  store.addMessage(chat.id, { sender_id: jie.id, content: '周末有人一起爬山吗？', timestamp: at(20) });

  // A friend with a DM, the bot's DM, a group.
  const f = store.befriend(demo.id, lin.id);
  store.addMessage(f.dm_id, { sender_id: lin.id, content: '晚上一起对一下接口？', timestamp: at(30) });
  store.addMessage(f.dm_id, { sender_id: demo.id, content: '好的，八点见。', timestamp: at(31) });
  const botDm = store.createConversation({ kind: 'dm', creator_id: demo.id, member_ids: [bot.bot_id] });
  store.addMessage(botDm.id, { sender_id: demo.id, content: '你好', timestamp: at(40) });
  store.addMessage(botDm.id, { sender_id: bot.bot_id, content: '你好！我是汐汐助手，有什么可以帮你？', timestamp: at(41) });
  const group = store.createConversation({ kind: 'group', creator_id: demo.id, member_ids: [lin.id, jie.id, bot.bot_id], name: '发布小组' });
  store.addMessage(group.id, { sender_id: jie.id, content: '发布清单我放在群公告里了。', timestamp: at(50) });

  // A pending friend request, and a system notice.
  const req = { id: 'fr-demo-1', from_user_id: zhou.id, to_user_id: demo.id, message: '你好，我是小周', status: 'pending', created_at: store.iso(at(55)) };
  store.friendRequests.set(req.id, req);
  store.notify(demo.id, 'friend_request', { message: req.message, from_user_id: zhou.id, from_user_name: zhou.username, from_user_avatar: '', request_id: req.id });
  store.notify(demo.id, 'system', { message: '欢迎使用汐朵！' });

  // No machine is trusted yet: the first sign-in of a user trusts its machine,
  // a sign-in from another machine afterwards asks for a code.
  store.securityLog(demo.id, '注册账号');

  store.demo = {
    user_id: demo.id, username: d.user.username, password: d.user.password, phone: d.user.phone, email: d.user.email,
    friend_id: lin.id, member_id: jie.id, requester_id: zhou.id, bot_id: bot.bot_id, staff_bot_id: staff.bot_id,
    machine_hash: d.machineHash, community_id: c.id,
    categories: [notice.id, dev.id], channels: { welcome: welcome.id, overview: overview.id, chat: chat.id },
    friend_dm_id: f.dm_id, bot_dm_id: botDm.id, group_id: group.id, friend_request_id: req.id,
  };
  return store.demo;
}
