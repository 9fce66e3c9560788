// A long conversation list end to end: the demo user with 150 more group chats, signed in, in message
// mode. Only the rows in view (and a margin) are in the page, yet scrolling walks the whole list in
// order to its last conversation, which opens with a click, and Tab moves focus row by row past the
// rows first drawn.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Key } from 'selenium-webdriver';

import { DEMO_USER, findShown, login, screenshot, startApp, startCloud, stopAll, stopClouds, waitFor, walkRows } from './harness/index.mjs';

after(stopAll);
after(stopClouds);

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 180000 };
const LIN = '100002';
const GROUPS = 150;
const groupName = (i) => `长列表群 ${String(i).padStart(3, '0')}`;

describe('a long conversation list', () => {
  let cloud;
  let app;
  let driver;
  let order = [];

  before(async () => {
    cloud = await startCloud();
    const t0 = Date.now() - 60 * 86_400_000;
    for (let i = 0; i < GROUPS; i++) {
      const group = await cloud.control('POST', 'conversations', { kind: 'group', creator_id: DEMO_USER.id, member_ids: [LIN], name: groupName(i) });
      await cloud.control('POST', 'messages', { channel_id: group.id, sender_id: LIN, content: `第 ${i} 条`, timestamp: t0 + i * 60_000 });
    }
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    await login(app, cloud);
    await (await findShown(driver, 'view-messages')).click();
    await waitFor(async () => Number(await driver.executeScript(`return document.querySelector('.conversation-rows')?.dataset.count ?? -1`)) >= GROUPS, {
      message: 'the 150 group chats listed',
    });
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test('scrolling walks every conversation in order, drawing only a window of them', T, async () => {
    const walk = await walkRows(driver, {
      box: '[data-testid="sidebar"] .sidebar__body',
      rows: '.conversation-rows .conversation-row',
      name: '.conversation-row__title',
      list: '.conversation-rows',
    });
    assert.ok(walk.most < walk.count / 2, `at most ${walk.most} of ${walk.count} rows drawn at once`);
    assert.equal(walk.seen.length, walk.count, 'every conversation met once');
    order = walk.seen.map((r) => r.id);
    // The seeded groups come newest first, wherever the demo's own conversations fall among them.
    assert.deepEqual(
      walk.seen.map((r) => r.name).filter((n) => n.startsWith('长列表群')),
      Array.from({ length: GROUPS }, (_, i) => groupName(GROUPS - 1 - i)),
    );
  });

  test('the last conversation is reached by scrolling and opens with a click', T, async () => {
    await driver.executeScript(`const box = document.querySelector('[data-testid="sidebar"] .sidebar__body'); box.scrollTop = box.scrollHeight;`);
    const last = await findShown(driver, order.at(-1));
    const inView = await driver.executeScript(
      `const r = arguments[0].getBoundingClientRect(); const b = document.querySelector('[data-testid="sidebar"] .sidebar__body').getBoundingClientRect();
       return r.top >= b.top - 1 && r.bottom <= b.bottom + 1;`,
      last,
    );
    assert.equal(inView, true, 'the last row lies inside the scrolled view');
    await last.click();
    await waitFor(async () => (await last.getAttribute('class')).includes('is-active'), { message: 'the last conversation open' });
    console.log(`screenshot: ${await screenshot(driver, 'conversation-list-long-end.png')}`);
  });

  test('Tab moves focus down the rows beyond those first drawn', T, async () => {
    await driver.executeScript(`document.querySelector('[data-testid="sidebar"] .sidebar__body').scrollTop = 0;`);
    const first = await findShown(driver, order[0]);
    await driver.executeScript('arguments[0].focus()', first);
    const steps = 30;
    for (let i = 0; i < steps; i++) await driver.actions({ async: true }).sendKeys(Key.TAB).perform();
    const focused = await waitFor(async () => {
      const id = await driver.executeScript('return document.activeElement?.dataset?.testid ?? null');
      return id === order[steps] ? id : null;
    }, { message: `row ${steps} focused` });
    assert.equal(focused, order[steps]);
    console.log(`screenshot: ${await screenshot(driver, 'conversation-list-long-tab.png')}`);
  });
});
