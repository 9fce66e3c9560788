// The community structure and conversation screens end to end: the real app signed in to the local
// cloud service as the demo user, hosting a bot of its own ("潮汐"). It creates a category and a
// channel, adds members to the channel, starts a group chat with a friend and the local bot, exports
// a conversation to a file, sends and withdraws a friend request, and consults the service team.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';

import {
  DEMO_USER,
  byTestId,
  findShown,
  login,
  screenshot,
  shown,
  startApp,
  startCloud,
  stopAll,
  stopClouds,
  testIdText,
  waitFor,
  waitForConnectionState,
} from './harness/index.mjs';

after(stopAll);
after(stopClouds);

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 180000 };
const LIN = '100002'; // 小林, a friend of demo and a member of its community
const ZHOU = '100004'; // 小周, made a friend of demo here; in no community
const WANG = { id: '100006', name: '老王' }; // not a friend of demo

describe('community structure and conversations', () => {
  let cloud;
  let app;
  let driver;
  let demo;
  let bot;
  let token;
  let channelId = '';

  const rightClick = async (el) => driver.actions({ async: true }).contextClick(el).perform();
  // Menu entries are clicked in the page: the menu fades in where the pointer was.
  const clickMenuItem = async (menu, label) => driver.executeScript('arguments[0].click()', await menuItem(menu, label));
  const menuItem = (menu, label) =>
    waitFor(
      async () => {
        for (const el of await driver.findElements(By.xpath(`//*[@data-testid="${menu}"]//button[normalize-space(.)="${label}"]`))) {
          if (await el.isDisplayed()) return el;
        }
        return null;
      },
      { message: `the entry ${label} of ${menu}` },
    );
  // Chinese text cannot be typed key by key through WebDriver here: the field's value is set the way
  // an input method would commit it (the element's own value setter, then an input event).
  const typeInto = async (id, text) => {
    const el = await findShown(driver, id);
    await el.click();
    await driver.executeScript(
      `const [el, text] = arguments;
       const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
       Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, text);
       el.dispatchEvent(new Event('input', { bubbles: true }));`,
      el,
      text,
    );
    await waitFor(async () => (await el.getAttribute('value')) === text, { message: `${id} holds ${text}` });
  };
  // A picker dialog has loaded the friends and bots (and, for adding members, who is in already: the
  // loading line stays until the member check answered).
  const pickerLoaded = async (id) => {
    await findShown(driver, id);
    await waitFor(async () => (await driver.findElements(By.css('.picker-dialog__loading'))).length === 0 && (await driver.findElements(By.css('.picker-row'))).length > 0, {
      message: `${id} loaded`,
    });
  };
  const posts = async (since, p) => (await cloud.log({ since, path: p })).filter((e) => e.method === 'POST');
  const conversationIds = () =>
    driver.executeScript(`return [...document.querySelectorAll('.conversation-rows .conversation-row')].map((e) => e.dataset.testid.slice(13))`);

  before(async () => {
    cloud = await startCloud();
    demo = (await cloud.control('GET', 'state')).demo;
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    const hash = await app.invoke('get_machine_hash');
    assert.ok(hash.ok && hash.value, 'the app has a machine hash');
    bot = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '潮汐', machine_hash: hash.value, device_name: 'e2e' });
    await cloud.control('POST', 'bindings', { bot_id: bot.bot_id, agent_id: 'openclaw/main', machine_hash: hash.value });
    ({ token } = await cloud.openSession(DEMO_USER.id));
    await cloud.control('POST', 'friends', { a: DEMO_USER.id, b: ZHOU });
    await login(app, cloud);
    await waitForConnectionState(app, 'Authenticated');
    await findShown(driver, `community-${demo.community_id}`);
    console.log(`screenshot: ${await screenshot(driver, 'community-start.png')}`);
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test('a category and a channel in it are created from the community menu', T, async () => {
    const since = await cloud.lastSeq();
    await rightClick(await findShown(driver, 'sidebar-header'));
    await clickMenuItem('sidebar-menu-server', '添加分类');
    await findShown(driver, 'structure-add-category');
    await typeInto('structure-name', '测试分类');
    console.log(`screenshot: ${await screenshot(driver, 'structure-add-category.png')}`);
    await (await findShown(driver, 'structure-add-category-submit')).click();
    const category = await waitFor(
      async () => (await posts(since, '/api/categories')).length === 1 && (await cloud.log({ since, path: '/api/categories' }))[0],
      { message: 'the category was created' },
    );
    assert.deepEqual(category.body, { community_id: demo.community_id, name: '测试分类' });
    await waitFor(async () => (await testIdText(driver, 'channel-tree'))?.includes('测试分类'), { message: 'the category in the tree' });

    await rightClick(await findShown(driver, 'sidebar-header'));
    await clickMenuItem('sidebar-menu-server', '添加频道');
    await findShown(driver, 'structure-add-channel');
    await typeInto('structure-name', '测试频道');
    await (await findShown(driver, 'structure-category')).click();
    await (await driver.findElement(By.xpath('//select[@data-testid="structure-category"]/option[normalize-space(.)="测试分类"]'))).click();
    console.log(`screenshot: ${await screenshot(driver, 'structure-add-channel.png')}`);
    await (await findShown(driver, 'structure-add-channel-submit')).click();
    const created = await waitFor(async () => (await posts(since, '/api/channels'))[0], { message: 'the channel was created' });
    assert.equal(created.body.name, '测试频道');
    assert.equal(created.body.type, 'group');
    assert.ok(created.body.category_id, 'inside a category');
    // The new channel shows under its category.
    channelId = await waitFor(
      () =>
        driver.executeScript(
          `const rows = [...document.querySelectorAll('[data-testid="channel-tree"] [data-testid]')];
           const c = rows.find((e) => e.innerText.trim() === '测试频道');
           return c ? c.dataset.testid.replace('channel-', '') : null;`,
        ),
      { message: 'the channel in the tree' },
    );
    const rows = await driver.executeScript(
      `return [...document.querySelectorAll('[data-testid="channel-tree"] [data-testid]')].map((e) => e.dataset.testid)`,
    );
    assert.equal(rows[rows.indexOf(`channel-${channelId}`) - 1].startsWith('category-'), true, 'right below its category');
    console.log(`screenshot: ${await screenshot(driver, 'structure-tree.png')}`);
  });

  test('a friend and the local bot are added to the channel', T, async () => {
    assert.ok(channelId, 'the channel of the previous test');
    const since = await cloud.lastSeq();
    await rightClick(await findShown(driver, `channel-${channelId}`));
    await clickMenuItem('sidebar-menu-channel', '添加成员');
    await pickerLoaded('add-members');
    // 小林 is in every channel of the community already: dimmed and inert.
    assert.equal(await (await findShown(driver, `pick-friend-${LIN}`)).getAttribute('aria-disabled'), 'true');
    await (await findShown(driver, `pick-friend-${ZHOU}`)).click();
    await (await findShown(driver, 'picker-tab-bots')).click();
    await (await findShown(driver, `pick-bot-${bot.bot_id}`)).click();
    console.log(`screenshot: ${await screenshot(driver, 'add-members.png')}`);
    await waitFor(async () => (await testIdText(driver, 'add-members-count')) === '已选 2 位', { message: 'two selected' });
    await (await findShown(driver, 'add-members-submit')).click();
    const added = await waitFor(async () => (await posts(since, `/api/channels/${channelId}/members`))[0], { message: 'the add request' });
    assert.deepEqual(added.body, { user_ids: [ZHOU], bot_ids: [bot.bot_id], role_ids: [] });
    await waitFor(async () => !(await shown(driver, 'add-members')), { message: 'the dialog closed' });

    // Opened again, both are members already: dimmed and not counted.
    await rightClick(await findShown(driver, `channel-${channelId}`));
    await clickMenuItem('sidebar-menu-channel', '添加成员');
    // The dialog kept its tab (the bots) from the last time.
    await (await findShown(driver, 'picker-tab-friends')).click();
    await waitFor(
      async () => (await (await findShown(driver, `pick-friend-${ZHOU}`)).getAttribute('aria-disabled')) === 'true',
      { message: '小周 marked as a member' },
    );
    console.log(`screenshot: ${await screenshot(driver, 'add-members-existing.png')}`);
    await (await findShown(driver, `pick-friend-${ZHOU}`)).click();
    assert.equal(await testIdText(driver, 'add-members-count'), '未选择');
    await driver.actions({ async: true }).sendKeys(Key.ESCAPE).perform();
    await waitFor(async () => !(await shown(driver, 'add-members')), { message: 'the dialog closed' });
  });

  test('a group with a friend and the local bot goes first in the conversation list', T, async () => {
    const since = await cloud.lastSeq();
    await (await findShown(driver, 'view-messages')).click();
    await findShown(driver, 'conversation-list');
    await waitFor(async () => (await conversationIds()).length >= 2, { message: 'the seed conversations' });
    console.log(`screenshot: ${await screenshot(driver, 'conversation-list.png')}`);
    await (await findShown(driver, 'dm-create-group')).click();
    await pickerLoaded('create-group');
    await (await findShown(driver, `pick-friend-${LIN}`)).click();
    await (await findShown(driver, 'picker-tab-bots')).click();
    // This machine's device comes first, tagged "本机".
    const firstDevice = await driver.executeScript(`return document.querySelector('.picker-device')?.innerText ?? ''`);
    assert.ok(firstDevice.includes('本机') && firstDevice.includes('潮汐'), firstDevice);
    await (await findShown(driver, `pick-bot-${bot.bot_id}`)).click();
    assert.equal(await testIdText(driver, 'create-group-count'), '已选 2 位');
    console.log(`screenshot: ${await screenshot(driver, 'create-group.png')}`);
    await (await findShown(driver, 'create-group-submit')).click();
    const created = await waitFor(async () => (await posts(since, '/api/dm'))[0], { message: 'the group request' });
    assert.deepEqual(created.body, { initiator_id: DEMO_USER.id, participant_ids: [LIN, bot.bot_id], dm_type: 'group' });
    const first = await waitFor(async () => (await conversationIds())[0]?.includes('95') && (await conversationIds())[0], {
      message: 'a group id first',
    });
    const row = await testIdText(driver, `conversation-${first}`);
    assert.ok(row.includes('群聊（小林、潮汐）'), row);
    assert.equal(await driver.executeScript(`return document.querySelector('[data-testid="conversation-${first}"]').classList.contains('is-active')`), true);
    console.log(`screenshot: ${await screenshot(driver, 'conversation-list-new-group.png')}`);
  });

  test('a conversation exports to a file whose line count the dialog reports', T, async () => {
    const dm = await driver.executeScript(
      `const row = [...document.querySelectorAll('.conversation-rows .conversation-row')].find((e) => e.dataset.kind === 'dm' && e.innerText.includes('小林'));
       return row ? row.dataset.testid.slice(13) : null;`,
    );
    assert.ok(dm, 'the direct message with 小林 in the list');
    await rightClick(await findShown(driver, `conversation-${dm}`));
    await clickMenuItem('conversation-menu', '导出聊天记录');
    await findShown(driver, 'export-dialog');
    const proposed = await (await findShown(driver, 'export-path')).getAttribute('value');
    assert.match(proposed, /^~\/Desktop\/[^/]+_\d{4}-\d\d-\d\d\.txt$/);
    console.log(`screenshot: ${await screenshot(driver, 'export-dialog.png')}`);
    const target = path.join(app.home, 'exports', 'chat.txt');
    await typeInto('export-path', target);
    await (await findShown(driver, 'export-confirm')).click();
    await findShown(driver, 'export-done');
    const status = await testIdText(driver, 'export-status');
    const shownLines = Number(/（(\d+) 行）/.exec(status)?.[1]);
    const text = readFileSync(target, 'utf8');
    assert.equal(status.includes(`已保存到 ${target}`), true, status);
    assert.equal(shownLines, text.split('\n').length);
    assert.ok(text.includes('晚上一起对一下接口？'), 'the history is in the file');
    console.log(`screenshot: ${await screenshot(driver, 'export-done.png')}`);
    await (await findShown(driver, 'export-done')).click();
    await waitFor(async () => !(await shown(driver, 'export-dialog')), { message: 'the dialog closed' });
  });

  test('a friend request is sent and withdrawn under the id the cloud gave it', T, async () => {
    const since = await cloud.lastSeq();
    await (await findShown(driver, 'dm-add-friend')).click();
    await findShown(driver, 'add-friend');
    await typeInto('add-friend-search', WANG.name);
    await (await findShown(driver, 'add-friend-search-button')).click();
    await waitFor(async () => (await testIdText(driver, 'add-friend-result'))?.includes(`ID: ${WANG.id}`), { message: 'the user found' });
    await typeInto('add-friend-note', '你好，我是 demo');
    console.log(`screenshot: ${await screenshot(driver, 'add-friend-result.png')}`);
    await (await findShown(driver, 'add-friend-send')).click();
    await findShown(driver, `sent-request-${WANG.id}`);
    await findShown(driver, 'add-friend-sent');
    console.log(`screenshot: ${await screenshot(driver, 'add-friend-sent.png')}`);
    const [sent] = await posts(since, '/api/friend-requests');
    assert.deepEqual(sent.body, { to_user_id: WANG.id, message: '你好，我是 demo' });
    const pending = async () =>
      ((await cloud.request('GET', `/api/friend-requests/sent/${DEMO_USER.id}`, undefined, { token }))?.data ?? []).filter(
        (q) => q.to_user_id === WANG.id && q.status === 'pending',
      );
    const [request] = await pending();
    assert.ok(request, 'the cloud holds the request');

    await (await findShown(driver, 'sent-request-cancel')).click();
    await waitFor(async () => !(await shown(driver, `sent-request-${WANG.id}`)), { message: 'the request left the list' });
    const withdrawn = (await cloud.log({ since, path: `/api/friend-requests/${request.id}` })).filter((e) => e.method === 'DELETE');
    assert.equal(withdrawn.length, 1, 'withdrawn under the cloud id');
    assert.equal(withdrawn[0].status, 200);
    assert.deepEqual(await pending(), []);
    await driver.actions({ async: true }).sendKeys(Key.ESCAPE).perform();
    await waitFor(async () => !(await shown(driver, 'add-friend')), { message: 'the dialog closed' });
  });

  test('the service team page starts a consultation with a staff member', T, async () => {
    const since = await cloud.lastSeq();
    await (await findShown(driver, 'dm-support')).click();
    await findShown(driver, 'service-team');
    await findShown(driver, `staff-${demo.staff_bot_id}`);
    await findShown(driver, `staff-${demo.supporter_id}`);
    console.log(`screenshot: ${await screenshot(driver, 'service-team.png')}`);
    await (await findShown(driver, `staff-${demo.staff_bot_id}`)).click();
    await findShown(driver, 'staff-card');
    console.log(`screenshot: ${await screenshot(driver, 'service-team-card.png')}`);
    await (await findShown(driver, 'staff-consult')).click();
    await waitFor(async () => !(await shown(driver, 'service-team')), { message: 'the settings closed' });
    const created = await waitFor(async () => (await posts(since, '/api/dm'))[0], { message: 'the conversation request' });
    assert.deepEqual(created.body, { initiator_id: DEMO_USER.id, participant_ids: [demo.staff_bot_id], dm_type: 'dm' });
    const first = (await conversationIds())[0];
    assert.ok((await testIdText(driver, `conversation-${first}`)).includes('客服小朵'));
  });

  test('the friends page lists the friends and the blacklist', T, async () => {
    await (await findShown(driver, 'open-settings')).click();
    const nav = By.xpath('//*[contains(@class,"settings-nav__item")][.//span[normalize-space(.)="我的好友"]]');
    await (await waitFor(async () => (await driver.findElements(nav))[0], { message: 'the section 我的好友' })).click();
    await findShown(driver, 'friends-page');
    await findShown(driver, `person-card-${LIN}`);
    console.log(`screenshot: ${await screenshot(driver, 'friends-page.png')}`);
    await (await findShown(driver, 'friends-add')).click();
    await findShown(driver, 'add-friend');
    await driver.actions({ async: true }).sendKeys(Key.ESCAPE).perform();
    await waitFor(async () => !(await shown(driver, 'add-friend')), { message: 'the dialog closed' });
    await (await findShown(driver, 'friends-tab-blocked')).click();
    await waitFor(async () => (await testIdText(driver, 'friends-page'))?.includes('黑名单为空'), { message: 'the empty blacklist' });
    await driver.actions({ async: true }).sendKeys(Key.ESCAPE).perform();
    await waitFor(async () => !(await shown(driver, 'friends-page')), { message: 'the settings closed' });
    assert.equal((await driver.findElements(byTestId('friends-page'))).length, 0);
  });
});
