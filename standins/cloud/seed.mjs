// Demo data for `--seed` and POST /__control/seed. Fixed ids, so that
// documentation and tests can name them. These are test credentials, not secrets.

import { HISTORY_LENGTH, seedFiles, seedHistory } from './seed-history.mjs';

export const DEMO = {
  user: { id: '100001', username: 'demo', password: 'Demo@2026', phone: '13800138000', email: 'demo@tidaro.test' },
  friend: { id: '100002', username: '小林', password: 'Lin@2026', phone: '13900139000' },
  member: { id: '100003', username: '阿杰', password: 'Jie@2026' },
  requester: { id: '100004', username: '小周', password: 'Zhou@2026' },
  designer: { id: '100005', username: '小雨', password: 'Yu@2026' },
  observer: { id: '100006', username: '老王', password: 'Wang@2026' },
  supporter: { id: '100007', username: '客服阿满', password: 'Man@2026' },
  bot: { bot_id: '318402667', name: '汐汐助手' },
  translator: { bot_id: '421706388', name: '翻译官' },
  planner: { bot_id: '536120847', name: '日程管家' },
  machineHash: 'demo-machine-0001',
  deviceName: '演示电脑',
  historyLength: HISTORY_LENGTH,
};

const person = (u) => ({ id: u.id, name: u.username });
const botRef = (b) => ({ id: b.bot_id, name: b.name });

function addBotsTo(store, communityId, channels, botIds) {
  for (const b of botIds) {
    store.communityBots.get(communityId).add(b);
    for (const ch of channels) ch.bot_ids.add(b);
  }
}

export function seedDemo(store) {
  const t0 = store.now() - 2 * 3600_000;
  const at = (min) => t0 + min * 60_000;
  const d = DEMO;
  const demo = store.createUser(d.user);
  demo.bio = '这是演示账号';
  demo.exp = 120;
  const lin = store.createUser(d.friend);
  const jie = store.createUser(d.member);
  const zhou = store.createUser(d.requester);
  const yu = store.createUser(d.designer);
  const wang = store.createUser(d.observer);
  lin.bio = '后端开发';
  yu.bio = '界面设计';

  const bot = store.createBot({
    owner_id: demo.id, name: d.bot.name, bot_id: d.bot.bot_id, soul: '你是汐朵的演示助手。',
    machine_hash: d.machineHash, device_name: d.deviceName,
  });
  store.bindings.set(bot.bot_id, {
    bot_id: bot.bot_id, agent_id: 'openclaw/xixi', agent_name: '汐汐助手', device_id: d.machineHash,
    device_name: d.deviceName, uid: demo.id, bound_at: store.iso(t0),
  });
  const translator = store.createBot({ owner_id: lin.id, name: d.translator.name, bot_id: d.translator.bot_id, machine_hash: 'lin-laptop', device_name: '小林的笔记本' });
  const planner = store.createBot({ owner_id: jie.id, name: d.planner.name, bot_id: d.planner.bot_id, machine_hash: 'jie-desktop', device_name: '阿杰的台式机' });
  const staff = store.createBot({ owner_id: '000000', name: '客服小朵', bot_id: '300000001' });
  staff.staff = true;
  const supporter = store.createUser(d.supporter);
  supporter.staff = true;

  // Community of demo (owner): every permission level, two identity groups, three categories.
  const c = store.createCommunity({ name: '汐朵开发者社区', owner_id: demo.id, avatar: '/avatars/team_avatars/0307.jpg', description: '演示社区' });
  store.addMember(c.id, lin.id, { role: 'admin', permission_level: 4 });
  store.addMember(c.id, yu.id, { role: 'member', permission_level: 3 });
  store.addMember(c.id, jie.id);
  store.addMember(c.id, wang.id, { role: 'member', permission_level: 1 });
  const core = { id: 'ig-core', community_id: c.id, name: '核心成员', color: '#5865F2', sort_order: 0 };
  const design = { id: 'ig-design', community_id: c.id, name: '设计组', color: '#EB459E', sort_order: 1 };
  store.identityGroups.set(core.id, core);
  store.identityGroups.set(design.id, design);
  store.membership(c.id, lin.id).identity_group_id = core.id;
  store.membership(c.id, yu.id).identity_group_id = design.id;
  const notice = store.createCategory(c.id, '公告');
  const dev = store.createCategory(c.id, '项目开发');
  const ui = store.createCategory(c.id, '设计');
  const welcome = store.createChannel(c.id, { name: '欢迎', category_id: notice.id, description: '新成员请先看这里' });
  const changelog = store.createChannel(c.id, { name: '更新日志', category_id: notice.id });
  const overview = store.createChannel(c.id, { name: '总览', category_id: dev.id });
  const tech = store.createChannel(c.id, { name: '技术讨论', category_id: dev.id, description: '接口、构建与测试' });
  const desktop = store.createChannel(c.id, { name: '桌面端', category_id: dev.id, description: '机器人不可互相提及' });
  desktop.allow_bot_at_members = false;
  const uiChannel = store.createChannel(c.id, { name: '界面设计', category_id: ui.id });
  const chat = store.createChannel(c.id, { name: '闲聊' });
  addBotsTo(store, c.id, [overview, tech], [bot.bot_id]);
  addBotsTo(store, c.id, [tech, chat], [translator.bot_id]);
  addBotsTo(store, c.id, [chat], [planner.bot_id]);

  store.addMessage(welcome.id, { sender_id: '000000', sender_type: 'user', content: '欢迎来到汐朵开发者社区！', timestamp: at(0) });
  store.addMessage(changelog.id, { sender_id: lin.id, content: '0.1.0：登录、通知和设置页面上线。', timestamp: at(2) });
  store.addMessage(overview.id, { sender_id: lin.id, content: '今天的构建已经通过了。', timestamp: at(10) });
  store.addMessage(overview.id, { sender_id: demo.id, content: `@${d.bot.name} 帮我总结一下今天的进展`, timestamp: at(12),
    mentioned_ids: [bot.bot_id], mentions: [{ user_id: bot.bot_id, name: d.bot.name, offset: 0, length: d.bot.name.length + 1 }] });
  store.addMessage(overview.id, { sender_id: bot.bot_id, content: '今天完成了登录流程和频道列表。', timestamp: at(13) });
  store.addMessage(uiChannel.id, { sender_id: yu.id, content: '新的配色方案下周评审。', timestamp: at(15) });
  store.addMessage(chat.id, { sender_id: jie.id, content: '周末有人一起爬山吗？', timestamp: at(20) });
  const files = seedFiles(store);
  seedHistory(store, tech.id, {
    demo: person(demo), lin: person(lin), jie: person(jie), yu: person(yu), wang: person(wang),
    xixi: botRef(bot), translator: botRef(translator),
  }, files, { lastAt: at(-30) });

  // A community of 小林 where demo is a plain member (level 2).
  const pixel = store.createCommunity({ name: '像素工坊', owner_id: lin.id, avatar: '/avatars/team_avatars/0502.jpg', description: '小林的设计社区' });
  store.addMember(pixel.id, demo.id);
  store.addMember(pixel.id, yu.id, { role: 'admin', permission_level: 4 });
  const works = store.createCategory(pixel.id, '作品');
  const showcase = store.createChannel(pixel.id, { name: '作品展示', category_id: works.id });
  const lounge = store.createChannel(pixel.id, { name: '灌水' });
  addBotsTo(store, pixel.id, [lounge], [translator.bot_id]);
  store.addMessage(showcase.id, { sender_id: yu.id, content: `本周作品：\n[文件: 界面截图.png](${files.screenshot})`, timestamp: at(25) });
  store.addMessage(lounge.id, { sender_id: lin.id, content: '欢迎 demo 加入像素工坊！', timestamp: at(26) });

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

  // The other people send no heartbeats: their presence is shown as set here.
  store.pinnedPresence.set(lin.id, 'online');
  store.pinnedPresence.set(yu.id, 'busy');
  store.pinnedPresence.set(jie.id, 'idle');
  store.pinnedPresence.set(translator.bot_id, 'online');
  store.pinnedPresence.set(supporter.id, 'online');
  store.pinnedPresence.set(staff.bot_id, 'online');

  // No machine is trusted yet: the first sign-in of a user trusts its machine,
  // a sign-in from another machine afterwards asks for a code.
  store.securityLog(demo.id, '注册账号');

  store.demo = {
    user_id: demo.id, username: d.user.username, password: d.user.password, phone: d.user.phone, email: d.user.email,
    friend_id: lin.id, member_id: jie.id, requester_id: zhou.id, designer_id: yu.id, observer_id: wang.id,
    bot_id: bot.bot_id, translator_bot_id: translator.bot_id, planner_bot_id: planner.bot_id, staff_bot_id: staff.bot_id, supporter_id: supporter.id,
    machine_hash: d.machineHash, community_id: c.id, second_community_id: pixel.id,
    categories: [notice.id, dev.id, ui.id],
    channels: {
      welcome: welcome.id, changelog: changelog.id, overview: overview.id, tech: tech.id, desktop: desktop.id,
      design: uiChannel.id, chat: chat.id, showcase: showcase.id, lounge: lounge.id,
    },
    history_channel_id: tech.id, files,
    friend_dm_id: f.dm_id, bot_dm_id: botDm.id, group_id: group.id, friend_request_id: req.id,
  };
  return store.demo;
}
