// Bots and channels end to end: the real app signed in to the local cloud service as the demo
// user. 智连中枢 saves a WeCom account bound to a bot of this machine and projects it into
// openclaw.json; 我的机器人 shows the bots by device, opens a bot's menu and details, and creates a
// bot from a template: its cloud bot, its local agent (workspace files, knowledge skills, the
// openclaw.json entry) and its binding to this device. The new bot is listed under this device,
// answers a mention in a channel through the relay, gets another model, and is deleted with its
// agent.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  DEMO_USER,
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

describe('bots and channels', () => {
  const base = mkdtempSync(path.join(os.tmpdir(), 'bots-e2e-'));
  const home = path.join(base, 'home');
  const openclawHome = path.join(base, 'openclaw-home');
  const configFile = path.join(openclawHome, '.openclaw', 'openclaw.json');
  const accountsFile = path.join(home, '.tidaro', 'wecom_accounts.json');
  const workspaceOf = (agentId) => path.join(openclawHome, '.openclaw', 'workspace', agentId);
  const FRIEND = '100002'; // 小林, a person on another machine
  let cloud;
  let app;
  let hash;
  let bot; // hosted here, bound to openclaw/main
  let created; // the bot created from a template, with its local agent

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
  // The demo user's agent bindings as the cloud holds them.
  const bindings = async () => {
    const { token } = await cloud.openSession(DEMO_USER.id);
    return (await cloud.request('GET', '/api/openclaw-agents', undefined, { token })).data;
  };
  // The menu of a bot card on 我的机器人 (right click).
  const openMenu = async (botId) => {
    await openSection('我的机器人', 'my-bots-page');
    const card = await shownBy(By.css(`[data-bot-id="${botId}"]`), 'the bot card');
    await app.driver.executeScript('arguments[0].scrollIntoView({block: "center"})', card);
    await app.driver.actions().contextClick(card).perform();
    await waitForText('复制ID');
  };
  const menuEntry = (label) => shownBy(By.xpath(`//*[@role="menuitem" or self::button][.//*[normalize-space(.)="${label}"]]`), label);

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
    // Two AI providers with keys, so that a bot's model can be switched.
    mkdirSync(path.dirname(configFile), { recursive: true, mode: 0o700 });
    const provider = (id, model, name) => ({
      api: 'openai-completions',
      apiKey: `sk-e2e-${id}-0123456789`,
      baseUrl: `https://${id}.example/v1`,
      models: [{ contextWindow: 128000, id: model, input: ['text'], maxTokens: 8192, name, reasoning: false }],
    });
    const seeded = {
      agents: { defaults: { model: { primary: 'deepseek/deepseek-chat' } } },
      models: { providers: { deepseek: provider('deepseek', 'deepseek-chat', 'DeepSeek Chat'), zhipu: provider('zhipu', 'glm-5', 'GLM-5') } },
    };
    writeFileSync(configFile, JSON.stringify(seeded, null, 2), { mode: 0o600 });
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

  test('a bot created from a template gets its cloud bot, its local agent with workspace files and knowledge skills, and its binding to this device', T, async () => {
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

    const made = await waitFor(
      async () => (await cloud.log({ since, path: '/api/user/bots' })).find((e) => e.method === 'POST' && e.status === 200),
      { timeout: 60000, message: 'the cloud bot created' },
    );
    assert.equal(made.body.knowledge_category, 'office');
    const bound = await waitFor(
      async () => (await cloud.log({ since, path: '/api/openclaw-agents/bind' })).find((e) => e.status === 200),
      { timeout: 60000, message: 'the binding to this device' },
    );
    assert.equal(bound.body.agent_id, 'openclaw/wenanzhushou');
    assert.equal(bound.body.machine_hash, hash);
    await waitForText('文案助手');
    await screenshot(app.driver, 'bots-created.png');
    assert.ok(!(await pageText()).includes('agent 绑定失败'), 'no partial-creation warning');

    // The local agent: its workspace files, the office category's knowledge as a skill, its entry.
    const workspace = workspaceOf('wenanzhushou');
    const identity = readFileSync(path.join(workspace, 'IDENTITY.md'), 'utf8');
    assert.ok(identity.includes('文案助手'), identity);
    for (const file of ['SOUL.md', 'AGENTS.md']) assert.ok(readFileSync(path.join(workspace, file), 'utf8').length > 0, file);
    assert.equal(readFileSync(path.join(workspace, 'skills', 'summary', 'SKILL.md'), 'utf8'), '# 总结\n\n把长文压缩为三条要点。');
    assert.equal(config().agents.entries.wenanzhushou.workspace, workspace);
    assert.equal(statSync(configFile).mode & 0o777, 0o600);
    const listed = await app.invoke('list_agents');
    assert.ok(listed.ok, JSON.stringify(listed));
    assert.ok(JSON.stringify(listed.value).includes('wenanzhushou'), JSON.stringify(listed.value));

    // The cloud's binding names this device.
    const binding = (await bindings()).find((b) => b.agent_id === 'openclaw/wenanzhushou');
    assert.ok(binding, 'the binding is in the cloud');
    assert.equal(binding.device_id, hash);
    created = { bot_id: binding.bot_id, agentId: 'wenanzhushou' };
  });

  test('the created bot is listed under this device on 我的机器人', T, async () => {
    assert.ok(created, 'the bot was created');
    await openSection('我的机器人', 'my-bots-page');
    const firstGroup = () => app.driver.executeScript(`return document.querySelector('[data-testid="bots-group"]').textContent`);
    await waitFor(async () => (await firstGroup()).includes('文案助手'), { message: 'the new bot in the first group' });
    assert.match(await firstGroup(), /^本机 · /);
    const card = await shownBy(By.css(`[data-bot-id="${created.bot_id}"]`), 'the new bot card');
    const inGroup = await app.driver.executeScript(
      `return arguments[0].closest('[data-testid="bots-group"]') === document.querySelector('[data-testid="bots-group"]')`,
      card,
    );
    assert.equal(inGroup, true, 'the card sits in the group of this device');
    await screenshot(app.driver, 'bots-created-listed.png');
  });

  test('mentioned in a channel, the created bot answers through the relay', T, async () => {
    assert.ok(created, 'the bot was created');
    const community = await cloud.control('POST', 'communities', {
      name: '文案组',
      owner_id: DEMO_USER.id,
      members: [FRIEND],
      bots: [created.bot_id],
      channels: ['初稿'],
    });
    const channelId = community.channels.find((c) => c.name === '初稿').id;
    const content = '@文案助手 帮我写一句开场白';
    // The binding's notice made the app ask the cloud for the bots it hosts.
    await waitFor(
      async () => {
        const r = await app.invoke('read_tidaro_config', { key: 'bot_ids' });
        return (r.ok ? (r.value?.bot_ids ?? []) : []).includes(created.bot_id);
      },
      { message: 'the local bot list holds the new bot' },
    );
    const since = await cloud.lastSeq();
    const mark = await gatewayControl.mark();
    await cloud.control('POST', 'messages', { channel_id: channelId, sender_id: FRIEND, content, mentioned_ids: [created.bot_id] });
    const reply = await waitFor(
      async () =>
        (await cloud.log({ since, via: 'ws', type: 'sync_message' }))
          .map((e) => e.frame)
          .find((f) => f.sender_id === created.bot_id && f.content.startsWith(`收到：${content}`)) ?? null,
      { timeout: 60000, message: 'the created bot replied in the channel' },
    );
    assert.equal(reply.channel_id, channelId);
    assert.equal(reply.sender_name, '文案助手');
    const sends = (await gatewayControl.received({ method: 'chat.send', since: mark })).map((f) => f.params);
    assert.equal(sends.length, 1, 'one chat.send');
    assert.equal(sends[0].sessionKey, `agent:wenanzhushou:channel-${channelId}`);
  });

  test('switching the created bot\'s model changes its agent\'s model in openclaw.json', T, async () => {
    assert.ok(created, 'the bot was created');
    await openMenu(created.bot_id);
    await press(await menuEntry('切换模型'));
    await findShown(app.driver, 'current-model');
    await waitFor(async () => (await testIdText(app.driver, 'current-model'))?.includes('DeepSeek Chat'), {
      message: 'the current model (the default)',
    });
    await press(await shownBy(By.css('.bot-model__select'), 'the model picker'));
    await press(await shownBy(By.xpath('//button[@role="option"][.//*[normalize-space(.)="GLM-5"]]'), 'the GLM-5 option'));
    await screenshot(app.driver, 'bots-switch-model.png');
    await press('确定');
    await waitFor(() => config().agents.entries.wenanzhushou?.model?.primary === 'zhipu/glm-5', {
      message: 'the agent model in openclaw.json',
    });
    assert.equal(config().agents.defaults.model.primary, 'deepseek/deepseek-chat', 'the default is unchanged');
    assert.equal(config().agents.entries.wenanzhushou.workspace, workspaceOf('wenanzhushou'), 'the rest of the entry is kept');
    const answer = await app.invoke('get_agent_model', { agentId: 'wenanzhushou' });
    assert.deepEqual(answer.value, { model: 'zhipu/glm-5', overridden: true });
    await waitFor(async () => (await app.driver.findElements(By.css('[data-testid="current-model"]'))).length === 0, {
      message: 'the dialog closed',
    });
  });

  test('deleting the created bot with its agent removes the bot, the agent and the binding', T, async () => {
    assert.ok(created, 'the bot was created');
    await openMenu(created.bot_id);
    await press(await menuEntry('删除机器人'));
    const agentOption = await shownBy(By.xpath('//label[.//strong[normalize-space(.)="删除汐朵机器人及绑定的 Agent"]]'), 'the agent option');
    await waitFor(async () => (await agentOption.getText()).includes('同时删除 OpenClaw Agent: wenanzhushou'), {
      message: 'the bound agent named',
    });
    await press(agentOption);
    await screenshot(app.driver, 'bots-delete-chooser.png');
    await press('确定删除');

    await waitFor(() => !existsSync(workspaceOf('wenanzhushou')), { message: 'the agent workspace removed' });
    await waitFor(() => config().agents.entries?.wenanzhushou === undefined, { message: 'the agent entry removed' });
    await waitFor(async () => !(await bindings()).some((b) => b.bot_id === created.bot_id), { message: 'the binding gone' });
    await waitFor(async () => (await app.driver.findElements(By.css(`[data-bot-id="${created.bot_id}"]`))).length === 0, {
      message: 'the card gone',
    });
    const listed = await app.invoke('list_agents');
    assert.ok(!JSON.stringify(listed.value).includes('wenanzhushou'), JSON.stringify(listed.value));
    // The bot of this machine that was not deleted keeps its binding.
    assert.ok((await bindings()).some((b) => b.bot_id === bot.bot_id));
  });
});
