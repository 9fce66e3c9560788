// Community administration end to end: as the owner (the demo user, hosting two bots of its own,
// "潮汐" bound to the agent "main" and "浪花" bound to "wave" of the gateway stand-in, which answers
// "收到：<the whole message>"), an identity group is made, a member gets a level and a group, a bot
// joins the community, a channel's bot rule is switched off so that one bot's mention of the other
// no longer wakes it, and a community is dissolved; as a plain member (阿杰) the owner's actions are
// absent, and the cloud refuses them too.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  DEMO_USER,
  byTestId,
  findShown,
  gatewayControl,
  login,
  retype,
  screenshot,
  shown,
  startApp,
  startCloud,
  stopAll,
  stopClouds,
  testIdText,
  waitFor,
  waitForConnectionState,
  walkRows,
} from './harness/index.mjs';

after(stopAll);
after(stopClouds);

const T = { timeout: 240000 };
const LIN = '100002'; // 小林, community admin of the seed community
const JIE = { id: '100003', username: '阿杰', password: 'Jie@2026' }; // a plain member
const WANG = '100006'; // 老王, an observer

// A right click on the element with that test id, at its left part (the menus open at the pointer).
const rightClick = (driver, id) =>
  driver.executeScript(
    `const el = document.querySelector('[data-testid="${id}"]');
     const r = el.getBoundingClientRect();
     el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: r.left + 24, clientY: r.top + 12 }));`,
  );
const click = async (driver, id) => (await findShown(driver, id)).click();
const clickText = async (driver, text) =>
  (await waitFor(async () => {
    for (const el of await driver.findElements(By.xpath(`//*[normalize-space(text())="${text}"]`))) if (await el.isDisplayed()) return el;
    return null;
  }, { message: `"${text}" shown` })).click();
const gone = (driver, id) => waitFor(async () => !(await shown(driver, id)), { message: `[data-testid=${id}] gone` });

describe('community administration as the owner', () => {
  let cloud;
  let app;
  let driver;
  let demo;
  let tide; // 潮汐, agent main
  let wave; // 浪花, agent wave
  let lab; // the community made for the bot rule, dissolved at the end
  let relayChannel;

  const log = async (since, method, path) => (await cloud.log({ since, path })).filter((e) => e.method === method);
  const sendsTo = async (mark, agent) =>
    (await gatewayControl.received({ method: 'chat.send', since: mark })).filter((f) => String(f.params?.sessionKey ?? '').startsWith(`agent:${agent}:`));
  const syncsFrom = async (since, botId) =>
    (await cloud.log({ since, via: 'ws', type: 'sync_message' })).filter((e) => e.frame.sender_id === botId);
  const openCommunity = async (id) => {
    await click(driver, `community-${id}`);
    await waitFor(async () => (await driver.executeScript('return document.querySelector(\'[data-testid="sidebar-header"]\')?.innerText')) !== '', {
      message: 'the community is shown',
    });
  };
  const openSettings = async () => {
    await click(driver, 'sidebar-header');
    await findShown(driver, 'community-settings');
  };
  const closeDialog = async () => {
    await (await findShown(driver, 'modal-backdrop')).findElement(By.css('[aria-label="关闭"]')).click();
    await gone(driver, 'modal-backdrop');
  };

  before(async () => {
    cloud = await startCloud();
    demo = (await cloud.control('GET', 'state')).demo;
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    const hash = (await app.invoke('get_machine_hash')).value;
    tide = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '潮汐', machine_hash: hash, device_name: 'e2e' });
    wave = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '浪花', machine_hash: hash, device_name: 'e2e' });
    await cloud.control('POST', 'bindings', { bot_id: tide.bot_id, agent_id: 'openclaw/main', machine_hash: hash });
    await cloud.control('POST', 'bindings', { bot_id: wave.bot_id, agent_id: 'openclaw/wave', machine_hash: hash });
    const made = await cloud.control('POST', 'communities', {
      name: '规则实验室',
      owner_id: DEMO_USER.id,
      members: [LIN],
      bots: [tide.bot_id, wave.bot_id],
      channels: ['接力'],
    });
    lab = made.community.id;
    relayChannel = made.channels.find((c) => c.name === '接力').id;
    await login(app, cloud);
    await waitForConnectionState(app, 'Authenticated');
    await waitFor(
      async () => {
        const r = await app.invoke('read_tidaro_config', { key: 'bot_ids' });
        const ids = r.ok ? (r.value?.bot_ids ?? []) : [];
        return ids.includes(tide.bot_id) && ids.includes(wave.bot_id);
      },
      { message: 'the local bot list names both bots' },
    );
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test('an identity group is made, then given to a member with a new level', T, async () => {
    await openCommunity(demo.community_id);
    await openSettings();
    console.log(`screenshot: ${await screenshot(driver, 'admin-community-info.png')}`);
    await click(driver, 'community-section-roles');
    await findShown(driver, 'group-ig-core');
    await click(driver, 'group-add');
    const name = await findShown(driver, 'group-name');
    await name.sendKeys('未分组');
    await click(driver, 'group-dialog-submit');
    assert.equal(await testIdText(driver, 'group-dialog-error'), '该名称为默认身份组，不可使用');
    await retype(name, '元老');
    await (await driver.findElement(By.css('[role="radio"][aria-label="绿色"]'))).click();
    console.log(`screenshot: ${await screenshot(driver, 'admin-group-dialog.png')}`);
    await click(driver, 'group-dialog-submit');
    await gone(driver, 'group-dialog');
    await waitFor(async () => (await testIdText(driver, 'group-list'))?.includes('元老'), { message: 'the new group listed' });
    console.log(`screenshot: ${await screenshot(driver, 'admin-identity-groups.png')}`);

    const since = await cloud.lastSeq();
    await click(driver, 'community-section-members');
    await findShown(driver, `community-member-${JIE.id}`);
    await rightClick(driver, `community-member-${JIE.id}`);
    await findShown(driver, 'member-menu');
    console.log(`screenshot: ${await screenshot(driver, 'admin-member-menu.png')}`);
    await click(driver, 'member-menu-permission');
    await click(driver, 'level-choice-3');
    await gone(driver, 'change-permission-dialog');
    await rightClick(driver, `community-member-${JIE.id}`);
    await click(driver, 'member-menu-identityGroup');
    const choice = await waitFor(async () => {
      for (const el of await driver.findElements(By.css('[data-testid^="group-choice-"]'))) if ((await el.getText()).includes('元老')) return el;
      return null;
    }, { message: 'the group 元老 offered' });
    console.log(`screenshot: ${await screenshot(driver, 'admin-change-group.png')}`);
    await choice.click();
    await gone(driver, 'change-group-dialog');

    const [level] = await log(since, 'PUT', `/api/communities/${demo.community_id}/members/${JIE.id}/permission`);
    assert.deepEqual([level.status, level.body], [200, { permission_level: 3 }]);
    const [group] = await log(since, 'PUT', `/api/communities/${demo.community_id}/members/${JIE.id}/identity-group`);
    assert.equal(group.status, 200);
    const { token } = await cloud.openSession(DEMO_USER.id);
    const members = (await cloud.request('GET', `/api/communities/${demo.community_id}/members`, undefined, { token })).data;
    const jie = members.find((m) => m.user_id === JIE.id);
    assert.deepEqual([jie.permission_level, jie.identity_group_name, jie.identity_group_color], [3, '元老', '#22C55E']);
  });

  test('a bot of the owner joins the community', T, async () => {
    const bots = async () => Number((await testIdText(driver, 'member-counters')).match(/(\d+) 机器人/)?.[1] ?? 0);
    const before = await bots();
    await click(driver, 'open-add-bots');
    await click(driver, `add-bot-${tide.bot_id}`);
    console.log(`screenshot: ${await screenshot(driver, 'admin-add-bots.png')}`);
    await click(driver, 'add-bots-submit');
    await gone(driver, 'add-bots-dialog');
    await findShown(driver, `community-member-${tide.bot_id}`);
    await waitFor(async () => (await bots()) === before + 1, { message: 'one more bot counted' });
    console.log(`screenshot: ${await screenshot(driver, 'admin-community-members.png')}`);
    await closeDialog();
  });

  test("with the channel's bot rule off, a bot's mention of the other bot no longer wakes it", T, async () => {
    await openCommunity(lab);
    await click(driver, `channel-${relayChannel}`);
    // The rule is on: 潮汐's reply names 浪花, which the relay hands to 浪花's agent.
    const mention = async (content) => {
      const since = await cloud.lastSeq();
      const mark = await gatewayControl.mark();
      await cloud.control('POST', 'messages', { channel_id: relayChannel, sender_id: LIN, content, mentioned_ids: [tide.bot_id] });
      await waitFor(async () => (await syncsFrom(since, tide.bot_id)).some((e) => e.frame.content.startsWith(`收到：${content}`)), {
        message: "潮汐's reply",
        timeout: 60000,
      });
      return { since, mark };
    };
    const first = await mention('请叫 @浪花 来看看');
    await waitFor(async () => (await sendsTo(first.mark, 'wave')).length > 0, { message: '浪花 woken by the mention', timeout: 60000 });

    // Switched off in the channel settings: stored here and sent to the cloud.
    const since = await cloud.lastSeq();
    const item = await findShown(driver, `channel-${relayChannel}`);
    await driver.executeScript('arguments[0].querySelector(\'[aria-label="频道设置"]\').click()', item);
    await findShown(driver, 'channel-settings');
    console.log(`screenshot: ${await screenshot(driver, 'admin-channel-info.png')}`);
    await click(driver, 'channel-tab-members');
    await findShown(driver, `channel-member-${wave.bot_id}`);
    await rightClick(driver, `channel-member-${LIN}`);
    await findShown(driver, 'member-card');
    console.log(`screenshot: ${await screenshot(driver, 'admin-member-card.png')}`);
    await driver.executeScript('document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }))');
    await gone(driver, 'member-card');
    console.log(`screenshot: ${await screenshot(driver, 'admin-channel-members.png')}`);
    await click(driver, 'channel-tab-rules');
    const sw = await findShown(driver, 'bot-rule-switch');
    assert.equal(await sw.getAttribute('aria-checked'), 'true');
    await sw.click();
    await waitFor(async () => (await sw.getAttribute('aria-checked')) === 'false', { message: 'the switch off' });
    console.log(`screenshot: ${await screenshot(driver, 'admin-channel-rules.png')}`);
    const [rule] = await waitFor(async () => {
      const l = await log(since, 'PUT', `/api/channels/${relayChannel}`);
      return l.length ? l : null;
    }, { message: 'the rule sent' });
    assert.deepEqual([rule.status, rule.body], [200, { allow_bot_at_members: false }]);
    await closeDialog();

    const second = await mention('再请 @浪花 来一次');
    // A later plain mention of 潮汐 is answered after the one above was handled in full.
    await mention('潮汐，在吗？');
    assert.deepEqual(await sendsTo(second.mark, 'wave'), [], '浪花 was not woken');
  });

  test('the owner dissolves a community', T, async () => {
    await openSettings();
    await click(driver, 'community-section-delete');
    await findShown(driver, 'dissolve-panel');
    await click(driver, 'dissolve-confirm');
    await gone(driver, 'community-settings');
    await gone(driver, `community-${lab}`);
    const { token } = await cloud.openSession(DEMO_USER.id);
    const listed = await cloud.request('GET', '/api/communities', undefined, { token });
    assert.ok(!listed.some((c) => c.id === lab), 'gone from the cloud');
  });
});

describe('long member lists in the settings', () => {
  const PEOPLE = 150;
  let cloud;
  let app;
  let driver;
  let people;
  let channel;

  before(async () => {
    cloud = await startCloud();
    people = [];
    for (let i = 0; i < PEOPLE; i++) people.push((await cloud.control('POST', 'users', { username: `长名单${String(i).padStart(3, '0')}` })).user);
    const made = await cloud.control('POST', 'communities', { name: '大社团', owner_id: DEMO_USER.id, members: people.map((u) => u.id), channels: ['广场'] });
    channel = made.channels.find((c) => c.name === '广场').id;
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    await login(app, cloud);
    await click(driver, `community-${made.community.id}`);
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  // Every member is met once by scrolling, few are drawn at once, and the one at the end is reached
  // and answers a right click with `popup`.
  const walkAndReachLast = async (list, prefix, popup) => {
    await waitFor(async () => Number(await driver.executeScript(`return document.querySelector('[data-testid="${list}"]')?.dataset.count ?? -1`)) === PEOPLE + 1, {
      message: `${list} holds everyone`,
    });
    const walk = await walkRows(driver, { box: '.admin-pane', rows: `[data-testid="${list}"] .admin-member`, list: `[data-testid="${list}"]` });
    assert.ok(walk.most < walk.count / 2, `at most ${walk.most} of ${walk.count} rows drawn at once`);
    assert.deepEqual(walk.seen.map((r) => r.id).sort(), [DEMO_USER.id, ...people.map((u) => u.id)].map((id) => `${prefix}${id}`).sort());
    const last = walk.seen.at(-1).id;
    assert.equal(last, `${prefix}${people.at(-1).id}`, 'the last one listed last');
    // Back at the top the last row is not drawn; scrolled to the end it is, inside the view.
    await driver.executeScript(`document.querySelector('.admin-pane').scrollTop = 0`);
    await gone(driver, last);
    await driver.executeScript(`const box = document.querySelector('.admin-pane'); box.scrollTop = box.scrollHeight;`);
    const row = await findShown(driver, last);
    const inView = await driver.executeScript(
      `const r = arguments[0].getBoundingClientRect(); const b = document.querySelector('.admin-pane').getBoundingClientRect();
       return r.top >= b.top - 1 && r.bottom <= b.bottom + 1;`,
      row,
    );
    assert.equal(inView, true, 'the last row lies inside the scrolled view');
    await rightClick(driver, last);
    await findShown(driver, popup);
  };
  const closePopup = async (popup) => {
    await driver.executeScript('document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }))');
    await gone(driver, popup);
  };

  test("the community's member list: scrolled to its end, the last member's menu opens; the search finds a member far down", T, async () => {
    await click(driver, 'sidebar-header');
    await click(driver, 'community-section-members');
    await walkAndReachLast('community-member-list', 'community-member-', 'member-menu');
    console.log(`screenshot: ${await screenshot(driver, 'admin-community-members-long-menu.png')}`);
    await closePopup('member-menu');

    await driver.executeScript(`document.querySelector('.admin-pane').scrollTop = 0`);
    const search = await findShown(driver, 'community-member-search');
    await retype(search, '长名单14');
    const count = () => driver.executeScript(`return Number(document.querySelector('[data-testid="community-member-list"]')?.dataset.count ?? -1)`);
    await waitFor(async () => (await count()) === 10, { message: 'ten members match' });
    await findShown(driver, `community-member-${people[149].id}`);
    console.log(`screenshot: ${await screenshot(driver, 'admin-community-members-long-search.png')}`);
    await retype(search, '');
    await waitFor(async () => (await count()) === PEOPLE + 1, { message: 'everyone back' });
    console.log(`screenshot: ${await screenshot(driver, 'admin-community-members-long.png')}`);
    await (await findShown(driver, 'modal-backdrop')).findElement(By.css('[aria-label="关闭"]')).click();
    await gone(driver, 'modal-backdrop');
  });

  test("the channel's member tab: scrolled to its end, the last member's card opens", T, async () => {
    const item = await findShown(driver, `channel-${channel}`);
    await driver.executeScript('arguments[0].querySelector(\'[aria-label="频道设置"]\').click()', item);
    await click(driver, 'channel-tab-members');
    await walkAndReachLast('channel-member-list', 'channel-member-', 'member-card');
    console.log(`screenshot: ${await screenshot(driver, 'admin-channel-members-long-card.png')}`);
    await closePopup('member-card');
    await driver.executeScript(`document.querySelector('.admin-pane').scrollTop = 0`);
    console.log(`screenshot: ${await screenshot(driver, 'admin-channel-members-long.png')}`);
  });
});

describe('community administration as a plain member', () => {
  let cloud;
  let app;
  let driver;
  let demo;

  before(async () => {
    cloud = await startCloud();
    demo = (await cloud.control('GET', 'state')).demo;
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    await login(app, cloud, { username: JIE.username, password: JIE.password });
    await waitForConnectionState(app, 'Authenticated');
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test("the owner's actions are absent, and the cloud refuses them", T, async () => {
    await click(driver, `community-${demo.community_id}`);
    await click(driver, 'sidebar-header');
    await findShown(driver, 'community-settings');
    const nav = await testIdText(driver, 'community-settings');
    assert.ok(!nav.includes('解散社团'), 'no dissolve entry');
    assert.equal(await shown(driver, 'community-save'), null, 'the profile is read only');
    await click(driver, 'community-section-roles');
    await findShown(driver, 'group-ig-core');
    assert.equal(await shown(driver, 'group-add'), null);
    await click(driver, 'community-section-members');
    await findShown(driver, `community-member-${WANG}`);
    assert.equal(await shown(driver, 'open-invite'), null);
    assert.equal(await shown(driver, 'open-add-bots'), null);
    await rightClick(driver, `community-member-${WANG}`);
    await findShown(driver, 'member-menu');
    for (const id of ['member-menu-remove', 'member-menu-permission', 'member-menu-addChannel', 'member-menu-identityGroup']) {
      assert.equal(await shown(driver, id), null, id);
    }
    console.log(`screenshot: ${await screenshot(driver, 'admin-member-view.png')}`);
    await driver.executeScript('document.body.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }))');
    await (await findShown(driver, 'modal-backdrop')).findElement(By.css('[aria-label="关闭"]')).click();

    // The member card in the chat's member list: the owner's card shows "权限不足", and nothing is sent.
    const since = await cloud.lastSeq();
    await click(driver, `channel-${demo.channels.tech}`);
    await findShown(driver, `member-${DEMO_USER.id}`);
    await rightClick(driver, `member-${DEMO_USER.id}`);
    const entry = await findShown(driver, 'card-removeCommunity');
    assert.equal(await entry.getAttribute('data-state'), 'denied');
    console.log(`screenshot: ${await screenshot(driver, 'admin-member-card-denied.png')}`);
    await entry.click();
    await gone(driver, 'member-card');
    const sent = (await cloud.log({ since })).filter((e) => /\/(members|permission|identity-group)/.test(e.path) && e.method !== 'GET');
    assert.deepEqual(sent, [], 'nothing sent');

    const { token } = await cloud.openSession(JIE.id);
    for (const [method, path, body] of [
      ['POST', `/api/communities/${demo.community_id}/identity-groups`, { name: '元老', color: '#22C55E' }],
      ['DELETE', `/api/communities/${demo.community_id}/members/${WANG}`],
      ['PUT', `/api/communities/${demo.community_id}/members/${WANG}/permission`, { permission_level: 1 }],
      ['DELETE', `/api/communities/${demo.community_id}`],
    ]) {
      await assert.rejects(cloud.request(method, path, body, { token }), (e) => e.status === 403, `${method} ${path}`);
    }
  });
});
