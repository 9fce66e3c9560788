// The community chat screen end to end: the real app signed in to the local cloud service as the demo
// user, hosting a bot of its own ("潮汐", bound to the main agent of its gateway stand-in, which
// answers "收到：<the whole message>") that takes part in the seed channel "技术讨论" (75 messages of
// history in the seed community "汐朵开发者社区").
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { deflateSync } from 'node:zlib';
import { By, Key } from 'selenium-webdriver';

import {
  DEMO_USER,
  byTestId,
  findShown,
  gatewayControl,
  login,
  screenshot,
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
const LIN = '100002'; // 小林, a member of the seed community

// A small picture: a 64 × 40 PNG in two colours.
function writePng(file) {
  const width = 64;
  const height = 40;
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < height; y++) {
    rows.push(0);
    for (let x = 0; x < width; x++) rows.push(...(x < width / 2 ? [88, 101, 242] : [35, 165, 90]));
  }
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.from(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  writeFileSync(file, png);
}

describe('the community chat screen', () => {
  let cloud;
  let app;
  let driver;
  let demo; // the seed's ids
  let bot; // hosted here

  const listCount = async () =>
    Number(await driver.executeScript(`return document.querySelector('[data-testid="message-list"]')?.dataset.count ?? -1`));
  const rowTexts = () =>
    driver.executeScript(
      `return [...document.querySelectorAll('[data-testid="message-list"] [data-message-id]')].map((r) => r.innerText)`,
    );
  const scrollListToTop = () =>
    driver.executeScript(`const l = document.querySelector('[data-testid="message-list"]');
      l.scrollTop = 0; l.dispatchEvent(new Event('scroll'));`);
  const field = () => findShown(driver, 'composer-field');
  const posted = async (since, channelId) =>
    (await cloud.log({ since, path: `/api/channels/${channelId}/messages` })).filter((e) => e.method === 'POST');

  before(async () => {
    cloud = await startCloud();
    demo = (await cloud.control('GET', 'state')).demo;
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    const hash = await app.invoke('get_machine_hash');
    assert.ok(hash.ok && hash.value, 'the app has a machine hash');
    bot = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '潮汐', machine_hash: hash.value, device_name: 'e2e' });
    await cloud.control('POST', 'bindings', { bot_id: bot.bot_id, agent_id: 'openclaw/main', machine_hash: hash.value });
    const { token } = await cloud.openSession(DEMO_USER.id);
    await cloud.request('POST', `/api/channels/${demo.channels.tech}/members`, { bot_ids: [bot.bot_id] }, { token });
    await login(app, cloud);
    await waitForConnectionState(app, 'Authenticated');
    await waitFor(
      async () => {
        const r = await app.invoke('read_tidaro_config', { key: 'bot_ids' });
        return r.ok && (r.value?.bot_ids ?? []).includes(bot.bot_id);
      },
      { message: 'the local bot list names the bot' },
    );
  });
  after(async () => {
    await gatewayControl.clearControl().catch(() => {});
    await app?.stop();
    await cloud?.stop();
  });

  test('the sidebar shows the seed community with its categories and channels', T, async () => {
    await findShown(driver, `community-${demo.community_id}`);
    await findShown(driver, `community-${demo.second_community_id}`);
    for (const id of demo.categories) await findShown(driver, `category-${id}`);
    await findShown(driver, `channel-${demo.channels.tech}`);
    assert.equal((await testIdText(driver, 'sidebar-header')).trim(), '汐朵开发者社区');
    // The tree: the loose channel first, then each category with its channels.
    const rows = await driver.executeScript(
      `return [...document.querySelectorAll('[data-testid="channel-tree"] [data-testid]')].map((e) => e.dataset.testid)`,
    );
    assert.equal(rows[0], `channel-${demo.channels.chat}`);
    assert.ok(rows.indexOf(`category-${demo.categories[1]}`) < rows.indexOf(`channel-${demo.channels.tech}`));
    console.log(`screenshot: ${await screenshot(driver, 'chat-sidebar.png')}`);
  });

  test('a channel with 75 messages of history pages back to its first message', T, async () => {
    const since = await cloud.lastSeq();
    await (await findShown(driver, `channel-${demo.channels.tech}`)).click();
    await waitFor(async () => (await listCount()) === 30, { message: 'the newest 30 messages' });
    await findShown(driver, 'load-more');
    console.log(`screenshot: ${await screenshot(driver, 'chat-busy-channel.png')}`);

    await scrollListToTop();
    await waitFor(async () => (await listCount()) === 60, { message: 'an older page of 30' });
    // A page arrived above what the user was reading: the view stays where it was, off the top.
    assert.ok(await driver.executeScript(`return document.querySelector('[data-testid="message-list"]').scrollTop > 100`));
    await waitFor(async () => {
      await scrollListToTop();
      return (await listCount()) === 75;
    }, { message: 'the last 15' });
    await waitFor(async () => (await driver.findElements(byTestId('load-more'))).length === 0, {
      message: 'no more to load',
    });
    const pages = (await cloud.log({ since, path: '/api/messages/sync' })).filter((e) => e.query.channel_id === demo.channels.tech);
    const older = pages.filter((e) => e.query.before);
    assert.equal(older.length, 2, 'two older pages were asked for');
    for (const p of older) {
      assert.equal(p.query.limit, '30');
      assert.match(p.query.before, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    }
    const texts = await rowTexts();
    assert.equal(texts.length, 75);
    // The seed's pictures are drawn as thumbnails, its other file as a download card.
    assert.ok(await driver.executeScript(`return document.querySelectorAll('[data-testid="message-list"] .message-image img').length >= 2`));
    assert.ok(await driver.executeScript(`return [...document.querySelectorAll('.message-file__name')].some((e) => e.textContent === '接口说明.md')`));
  });

  test('a file of a message downloads into the Downloads folder, never over an existing file', T, async () => {
    const downloads = path.join(app.home, 'Downloads');
    const card = () => driver.executeScript(`[...document.querySelectorAll('.message-file')].find((e) => e.textContent.includes('接口说明.md')).click()`);
    await card();
    await waitFor(() => existsSync(path.join(downloads, '接口说明.md')), { message: 'the first download' });
    await card();
    await waitFor(() => existsSync(path.join(downloads, '接口说明 (1).md')), { message: 'the second download beside it' });
    const served = await (await fetch(`${cloud.url}${demo.files.notes}`)).text();
    await waitFor(() => readFileSync(path.join(downloads, '接口说明 (1).md'), 'utf8') === served, { message: 'the whole file' });
    assert.deepEqual(readdirSync(downloads).sort(), ['接口说明 (1).md', '接口说明.md']);
  });

  test('the member list groups the members with their presence', T, async () => {
    await findShown(driver, `member-${DEMO_USER.id}`);
    await findShown(driver, `member-${LIN}`);
    await findShown(driver, `member-${bot.bot_id}`);
    const text = await testIdText(driver, 'member-list');
    assert.ok(text.indexOf('核心成员') < text.indexOf('设计组'), 'groups in their order');
    assert.ok(text.indexOf('设计组') < text.indexOf('— 未分组 —'), 'the ungrouped last');
    console.log(`screenshot: ${await screenshot(driver, 'chat-members.png')}`);
  });

  test('a message mentioning a member and the local bot is answered by the bot', T, async () => {
    const since = await cloud.lastSeq();
    const input = await field();
    await input.click();
    await input.sendKeys('@');
    await findShown(driver, `mention-option-${LIN}`);
    console.log(`screenshot: ${await screenshot(driver, 'chat-mention-popup.png')}`);
    await (await findShown(driver, `mention-option-${LIN}`)).click();
    await input.sendKeys('and @');
    await (await findShown(driver, `mention-option-${bot.bot_id}`)).click();
    await input.sendKeys('ping e2e', Key.ENTER);

    const [post] = await waitFor(async () => {
      const p = await posted(since, demo.channels.tech);
      return p.length ? p : null;
    }, { message: 'the message was posted' });
    assert.equal(post.status, 200);
    assert.equal(post.body.content, '@小林 and @潮汐 ping e2e');
    assert.deepEqual(post.body.mentioned_ids, [LIN, bot.bot_id]);
    assert.deepEqual(post.body.mentions, [
      { user_id: LIN, name: '小林', offset: 0, length: 3 },
      { user_id: bot.bot_id, name: '潮汐', offset: 8, length: 3 },
    ]);
    // The relay hands it to the local agent; its reply comes back through the cloud into the list.
    await waitFor(async () => (await rowTexts()).some((t) => t.includes('潮汐') && t.includes('收到：@小林 and @潮汐 ping e2e')), {
      message: "the bot's reply in the list",
      timeout: 60000,
    });
    const mine = (await rowTexts()).find((t) => t.includes('ping e2e') && !t.includes('收到'));
    assert.ok(mine && !mine.includes('发送中'), 'the sent message is confirmed');
  });

  test('a picture uploaded from the composer shows as a thumbnail', T, async () => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'chat-e2e-'));
    const file = path.join(dir, '潮汐图.png');
    writePng(file);
    const since = await cloud.lastSeq();
    await driver.findElement(byTestId('file-input')).sendKeys(file);
    await waitFor(async () => /\[文件: 潮汐图\.png\]\(\/uploads\/files\/[^)]+\.png\)/.test(await (await field()).getText()), {
      message: 'the file markup in the field',
    });
    const upload = (await cloud.log({ since, path: '/api/upload/file' }))[0];
    assert.equal(upload.status, 200);
    await (await field()).sendKeys(Key.ENTER);
    const loaded = `return [...document.querySelectorAll('[data-testid="message-list"] .message-image img')]
      .some((img) => img.alt === '潮汐图.png' && img.complete && img.naturalWidth === 64)`;
    await waitFor(() => driver.executeScript(loaded), { message: 'the thumbnail loaded' });
    console.log(`screenshot: ${await screenshot(driver, 'chat-picture.png')}`);
    // A click opens the viewer.
    await driver.executeScript(`[...document.querySelectorAll('.message-image img')].find((i) => i.alt === '潮汐图.png').click()`);
    await findShown(driver, 'image-preview');
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor(async () => (await driver.findElements(byTestId('image-preview'))).length === 0, { message: 'viewer closed' });
  });

  test('a bot that is thinking stops on "停止工作"', T, async () => {
    // The agent takes its time: no reply comes before the stop.
    await gatewayControl.control({ chat: { deltaDelayMs: 120000, finalDelayMs: 120000 } });
    const mark = await gatewayControl.mark();
    const input = await field();
    await input.click();
    await input.sendKeys('@');
    await (await findShown(driver, `mention-option-${bot.bot_id}`)).click();
    await input.sendKeys('think slowly', Key.ENTER);

    const row = await findShown(driver, 'thinking-row', { timeout: 60000 });
    assert.match(await row.getText(), /潮汐/);
    const [send] = await waitFor(async () => {
      const s = await gatewayControl.received({ method: 'chat.send', since: mark });
      return s.length ? s : null;
    }, { message: 'chat.send reached the gateway' });
    console.log(`screenshot: ${await screenshot(driver, 'chat-thinking.png')}`);

    await (await findShown(driver, 'stop-work')).click();
    const [abort] = await waitFor(async () => {
      const a = await gatewayControl.received({ method: 'chat.abort', since: mark });
      return a.length ? a : null;
    }, { message: 'chat.abort reached the gateway' });
    assert.equal(abort.params.sessionKey, send.params.sessionKey);
    assert.equal(abort.params.runId, send.params.idempotencyKey);
    await waitFor(async () => (await driver.findElements(byTestId('thinking-row'))).length === 0, {
      message: 'the thinking row is gone',
    });
  });
});
