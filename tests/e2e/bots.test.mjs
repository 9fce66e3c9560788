// Bots and channels end to end: the real app signed in to the local cloud service as the demo
// user. 智连中枢 saves a WeCom account bound to a bot of this machine and projects it into
// openclaw.json; 我的机器人 shows the bots by device, creates a bot from a template (cloud bot,
// local agent, knowledge skills, binding to this device), opens its menu and details, and
// deletes it.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  DEMO_USER,
  findShown,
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

describe('bots and channels', () => {
  const base = mkdtempSync(path.join(os.tmpdir(), 'bots-e2e-'));
  const home = path.join(base, 'home');
  const openclawHome = path.join(base, 'openclaw-home');
  const configFile = path.join(openclawHome, '.openclaw', 'openclaw.json');
  const accountsFile = path.join(home, '.tidaro', 'wecom_accounts.json');
  let cloud;
  let app;
  let hash;
  let bot; // hosted here, bound to openclaw/main

  const byText = (tag, text) => By.xpath(`//${tag}[normalize-space(.)="${text}"]`);
  const shownBy = (locator, message) =>
    waitFor(
      async () => {
        for (const el of await app.driver.findElements(locator)) if (await el.isDisplayed()) return el;
        return null;
      },
      { timeout: 60000, message },
    );
  const button = (label) => shownBy(byText('button', label), `button ${label}`);
  // Scrolled into the middle of its scrolling box first: a button below the fold is not clickable.
  // A click that lands on a closing overlay (a panel fading out) is tried again until it reaches the
  // element; an overlay that never goes away still fails the test.
  const press = async (elOrLabel) => {
    const el = typeof elOrLabel === 'string' ? await button(elOrLabel) : elOrLabel;
    await waitFor(
      async () => {
        await app.driver.executeScript('arguments[0].scrollIntoView({block: "center"})', el);
        try {
          await el.click();
          return true;
        } catch (e) {
          if (e.name === 'ElementClickInterceptedError') return false;
          throw e;
        }
      },
      { message: `a click on ${typeof elOrLabel === 'string' ? elOrLabel : 'the element'}` },
    );
  };
  // Chooses an option of a <select> by its text, as a user's choice would (a change event).
  const choose = (select, label) =>
    app.driver.executeScript(
      `const s = arguments[0];
       s.value = [...s.options].find((o) => o.textContent === arguments[1]).value;
       s.dispatchEvent(new Event('change', { bubbles: true }));`,
      select,
      label,
    );
  const pageText = () => app.driver.executeScript('return document.body.innerText');
  const waitForText = (text) =>
    waitFor(async () => (await pageText()).includes(text), { timeout: 60000, message: `"${text}" shown` });
  const type = async (testId, text) => (await findShown(app.driver, testId)).sendKeys(text);
  const config = () => JSON.parse(readFileSync(configFile, 'utf8'));

  const openSection = async (label, testId) => {
    if (!(await app.driver.findElements(By.css('[data-testid="settings-dialog"]'))).length) {
      await (await findShown(app.driver, 'open-settings')).click();
      await findShown(app.driver, 'settings-dialog');
    }
    await (await button(label)).click();
    await findShown(app.driver, testId);
  };

  before(async () => {
    mkdirSync(home, { recursive: true });
    mkdirSync(openclawHome, { recursive: true });
    cloud = await startCloud();
    app = await startApp({ home, openclawHome, env: cloud.appEnv });
    const answer = await app.invoke('get_machine_hash');
    assert.ok(answer.ok && answer.value, 'the app has a machine hash');
    hash = answer.value;
    bot = await cloud.control('POST', 'bots', { owner_id: DEMO_USER.id, name: '潮汐', machine_hash: hash, device_name: 'e2e' });
    await cloud.control('POST', 'bindings', { bot_id: bot.bot_id, agent_id: 'openclaw/main', agent_name: 'main', machine_hash: hash });
    await login(app, cloud);
    await waitForConnectionState(app, 'Authenticated');
  });

  after(async () => {
    await app?.stop();
    await cloud?.stop();
    rmSync(base, { recursive: true, force: true });
  });

  test('a WeCom account bound to a bot of this machine is projected into openclaw.json', T, async () => {
    await openSection('智连中枢', 'rovarazuru-page');
    await waitForText('还没有添加企业微信');
    await screenshot(app.driver, 'bots-rovarazuru-empty.png');
    await press('添加企业微信');
    await type('wecom-account-id', ' sales ');
    await type('wecom-name', '销售客服');
    await type('wecom-bot-id', 'wecom-bot-1');
    await type('wecom-secret', 'wecom-secret-123456');
    await choose(await findShown(app.driver, 'bot-picker'), '潮汐');
    await screenshot(app.driver, 'bots-wecom-form.png');
    await press('保存并连接');
    await waitForText('已保存，正在连接企业微信…');

    await waitFor(() => existsSync(accountsFile), { message: 'wecom_accounts.json written' });
    const wecom = config().channels.wecom;
    assert.equal(wecom.enabled, true);
    assert.equal(wecom.connectionMode, 'websocket');
    assert.deepEqual(wecom.accounts.sales, { name: '销售客服', botId: 'wecom-bot-1', secret: 'wecom-secret-123456' });
    assert.deepEqual(config().bindings, [{ agentId: 'main', match: { channel: 'wecom', accountId: 'sales' } }]);
    const stored = JSON.parse(readFileSync(accountsFile, 'utf8')).accounts;
    assert.deepEqual(stored[0], {
      accountId: 'sales',
      boundAgentId: 'openclaw/main',
      boundBotId: bot.bot_id,
      botId: 'wecom-bot-1',
      name: '销售客服',
      secret: 'wecom-secret-123456',
    });
    assert.equal(statSync(accountsFile).mode & 0o777, 0o600);
    assert.equal(statSync(configFile).mode & 0o777, 0o600);

    // The row shows the gateway's status of the account and the secret masked.
    const card = () => testIdText(app.driver, 'wecom-card');
    await waitFor(async () => (await card())?.includes('未连接'), { timeout: 60000, message: 'the status label' });
    assert.ok((await card()).includes('****3456'));
    assert.ok(!(await pageText()).includes('wecom-secret-123456'), 'the secret is never shown');
    await screenshot(app.driver, 'bots-wecom-saved.png');

    // Deleting saves the list without it: the channel is disabled and its binding gone.
    await (await shownBy(By.css('[data-testid="wecom-row"] button[title="删除"]'), 'the delete button')).click();
    await waitFor(() => config().channels.wecom.enabled === false, { message: 'the channel disabled' });
    assert.deepEqual(config().bindings, []);
  });

  test('official accounts: the result panel shows the values the cloud generated', T, async () => {
    await openSection('智连中枢', 'rovarazuru-page');
    await press('添加企业公众号');
    await type('mp-name', '汐朵AI');
    await type('mp-appid', 'wx0123456789');
    await type('mp-secret', 'mp-app-secret');
    const pickers = await app.driver.findElements(By.css('[data-testid="mp-card"] [data-testid="bot-picker"]'));
    await choose(pickers[0], '潮汐');
    await press('保存');
    await findShown(app.driver, 'mp-result');
    const result = await testIdText(app.driver, 'mp-result');
    assert.match(result, /\/api\/mp\/callback\/mp-/);
    assert.match(result, /[A-Za-z0-9]{43}/, 'the generated EncodingAESKey');
    await screenshot(app.driver, 'bots-mp-result.png');
    await press('完成');
    await waitFor(async () => (await app.driver.findElements(By.css('[data-testid="mp-row"]'))).length === 1, {
      message: 'the official account listed',
    });
  });

  test('my bots: this machine first, details and the bot menu', T, async () => {
    await openSection('我的机器人', 'my-bots-page');
    const groups = () => app.driver.findElements(By.css('[data-testid="bots-group"]'));
    await waitFor(async () => (await groups()).length >= 1, { message: 'device groups' });
    const firstGroup = () => app.driver.executeScript(`return document.querySelector('[data-testid="bots-group"]').textContent`);
    await waitFor(async () => (await firstGroup()).includes('潮汐'), { message: 'the bot in the first group' });
    await screenshot(app.driver, 'bots-my-bots.png');
    assert.match(await firstGroup(), /^本机 · /);

    const card = await shownBy(By.css(`[data-bot-id="${bot.bot_id}"]`), 'the bot card');
    await app.driver.actions().contextClick(card).perform();
    await waitForText('复制ID');
    await screenshot(app.driver, 'bots-menu.png');
    await app.driver.actions().sendKeys('\uE00C').perform(); // Escape

    await (await shownBy(By.css(`[data-bot-id="${bot.bot_id}"]`), 'the bot card')).click();
    await findShown(app.driver, 'bot-details');
    await waitFor(async () => (await testIdText(app.driver, 'bot-details'))?.includes('openclaw · main'), {
      message: 'the bound agent in the details',
    });
    await screenshot(app.driver, 'bots-details.png');
    await app.driver.actions().sendKeys('\uE00C').perform();
    await waitFor(async () => (await app.driver.findElements(By.css('[data-testid="bot-details"]'))).length === 0, {
      message: 'the details closed',
    });
  });

  test('a bot created from a template gets its cloud bot with the knowledge category and its binding to this device', T, async () => {
    await openSection('我的机器人', 'my-bots-page');
    await press(await shownBy(By.xpath('//button[.//strong[normalize-space(.)="模板创建机器人"]]'), 'the template button'));
    await findShown(app.driver, 'bot-template-grid');
    await press('效率');
    await (await shownBy(By.xpath('//button[contains(@class,"bot-template__cell")][.//*[normalize-space(.)="文案助手"]]'), 'the template')).click();
    const agentId = await (await findShown(app.driver, 'bot-create-agent-id')).getAttribute('value');
    assert.equal(agentId, 'wenanzhushou');
    await screenshot(app.driver, 'bots-template-dialog.png');
    const since = await cloud.lastSeq();
    await (await findShown(app.driver, 'bot-create-submit')).click();

    const created = await waitFor(
      async () => (await cloud.log({ since, path: '/api/user/bots' })).find((e) => e.method === 'POST' && e.status === 200),
      { timeout: 60000, message: 'the cloud bot created' },
    );
    assert.equal(created.body.knowledge_category, 'office');
    const bound = await waitFor(
      async () => (await cloud.log({ since, path: '/api/openclaw-agents/bind' })).find((e) => e.status === 200),
      { timeout: 60000, message: 'the binding to this device' },
    );
    assert.equal(bound.body.agent_id, 'openclaw/wenanzhushou');
    assert.equal(bound.body.machine_hash, hash);
    await waitForText('文案助手');
    await screenshot(app.driver, 'bots-created.png');
  });
});
