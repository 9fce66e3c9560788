// AI models end to end: the configuration wizard on a first start (custom provider against the
// stand-in provider: test, then save), the next start without it, and the model page in the
// settings dialog (masked keys, default model, deleting a provider).
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  byTestId,
  connectionState,
  findShown,
  gatewayControl,
  login,
  retype,
  screenshot,
  shown,
  startApp,
  startCloud,
  startProvider,
  testIdText,
  stopAll,
  stopClouds,
  stopProviders,
  waitFor,
  waitForConnectionState,
} from './harness/index.mjs';

after(stopAll);
after(stopClouds);
after(stopProviders);

const T = { timeout: 180000 };
const CUSTOM_KEY = 'sk-e2e-custom-0123456789';
const DEEPSEEK_KEY = 'sk-e2e-deepseek-0123456789';
const KIMI_KEY = 'sk-e2e-kimi-abcdef987654';
const KIMI_NEW_KEY = 'sk-e2e-kimi-new-00001111';
const VIDEO_KEY = 'vk-e2e-video-0001';
const TAVILY_KEY = 'tvly-e2e-0123456789';

const configOf = (openclawHome) => JSON.parse(readFileSync(path.join(openclawHome, '.openclaw', 'openclaw.json'), 'utf8'));


// Opens a drop-down and picks the entry whose label is `label`.
async function pick(driver, selectTestId, label) {
  await (await findShown(driver, selectTestId)).click();
  const option = await waitFor(
    () =>
      driver.executeScript(
        `return [...document.querySelectorAll('[role="option"]')]
           .find((o) => o.querySelector('.mc-dropdown__item-label')?.textContent === arguments[0]) ?? null`,
        label,
      ),
    { message: `option ${label}` },
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "nearest" })', option);
  await option.click();
}

const texts = (driver, css) => driver.executeScript(`return [...document.querySelectorAll(${JSON.stringify(css)})].map((e) => e.innerText)`);

// The settings dialog (opened from the sidebar unless it is open already) on its model page.
async function openModelPage(driver) {
  const opened = await waitFor(async () => (await shown(driver, 'settings-dialog')) ?? (await shown(driver, 'open-settings')), {
    message: 'settings dialog or its opener',
  });
  if ((await opened.getAttribute('data-testid')) === 'open-settings') await opened.click();
  await findShown(driver, 'settings-dialog');
  const nav = await driver.findElement(By.xpath('//nav[@aria-label="设置分区"]//button[.//span[text()="模型配置"]]'));
  await nav.click();
  await findShown(driver, 'model-config-page');
}

async function confirm(driver, title) {
  const dialog = await waitFor(async () => {
    for (const el of await driver.findElements(By.css(`[role="alertdialog"][aria-label="${title}"]`))) if (await el.isDisplayed()) return el;
    return null;
  }, { message: `confirmation ${title}` });
  const buttons = await dialog.findElements(By.css('button'));
  await buttons[buttons.length - 1].click();
}

describe('AI models', () => {
  let cloud;
  let provider;
  let root;
  let home;
  let openclawHome;

  before(async () => {
    cloud = await startCloud();
    provider = await startProvider();
    root = mkdtempSync(path.join(tmpdir(), 'tidaro-models-'));
    home = path.join(root, 'home');
    openclawHome = path.join(root, 'oc');
  });
  after(() => rmSync(root, { recursive: true, force: true }));

  test('a first start shows the wizard; the custom provider is tested, then saved, and the gateway stays connected', T, async () => {
    const app = await startApp({ home, openclawHome, env: cloud.appEnv });
    const { driver } = app;
    const detect = await shown(driver, 'wizard-detect');
    if (detect) console.log(`screenshot: ${await screenshot(driver, 'wizard-detect.png')}`);
    await findShown(driver, 'wizard-config', { timeout: 30000 });
    await waitForConnectionState(app, 'Authenticated');
    console.log(`screenshot: ${await screenshot(driver, 'wizard-config.png')}`);

    await pick(driver, 'provider-select', '自定义 (OpenAI 兼容)');
    assert.equal(await shown(driver, 'model-select'), null);
    await retype(await findShown(driver, 'custom-base-url'), `${provider.url}/v1/`);
    await retype(await findShown(driver, 'api-key'), CUSTOM_KEY);
    const save = await findShown(driver, 'wizard-save');
    assert.equal(await save.isEnabled(), false, 'no save before a passed test');
    await (await findShown(driver, 'wizard-test')).click();
    await waitFor(async () => (await testIdText(driver, 'wizard-test')) === '测试通过', { message: 'test passed' });
    const asked = await provider.requests({ endpoint: 'models' });
    assert.equal(asked.length, 1);
    assert.equal(asked[0].path, '/v1/models');
    assert.equal(asked[0].headers.authorization, `Bearer ${CUSTOM_KEY}`);
    console.log(`screenshot: ${await screenshot(driver, 'wizard-tested.png')}`);

    const before = await gatewayControl.state();
    await save.click();
    await findShown(driver, 'login-form', { timeout: 30000 });
    assert.equal(await shown(driver, 'wizard-config'), null);

    const config = configOf(openclawHome);
    assert.deepEqual(config.models.providers.custom, {
      api: 'openai-completions',
      apiKey: CUSTOM_KEY,
      baseUrl: `${provider.url}/v1/`,
      models: [],
    });
    assert.match(config.gateway.auth.token, /^[0-9a-f]{32}$/);
    assert.equal(config.gateway.auth.mode, 'token');
    // The gateway reloaded the file by itself; the connection was never made again.
    await waitFor(async () => (await gatewayControl.state()).reloads > before.reloads, { message: 'gateway reloaded openclaw.json' });
    const afterSave = await gatewayControl.state();
    assert.equal(afterSave.pid, before.pid);
    assert.equal(afterSave.hellos, before.hellos);
    assert.equal(await connectionState(app), 'Authenticated');
    await app.stop();
  });

  test('the next start goes straight to the main screen', T, async () => {
    const app = await startApp({ home, openclawHome, env: cloud.appEnv });
    await findShown(app.driver, 'login-form', { timeout: 30000 });
    assert.equal(await shown(app.driver, 'wizard-config'), null);
    await app.stop();
  });

  test('the model page lists providers with masked keys, changes the default and deletes a provider', T, async () => {
    const app = await startApp({ home, openclawHome, env: { ...cloud.appEnv, TIDARO_VIDEO_API: provider.url } });
    const { driver } = app;
    await login(app, cloud);
    await openModelPage(driver);
    // The custom provider has no models yet, so there is no row.
    await waitFor(async () => (await texts(driver, '.mc-empty')).some((t) => t.includes('尚未配置模型')), { message: 'no model rows' });

    for (const [label, key] of [['DeepSeek', DEEPSEEK_KEY], ['月之暗面 (Kimi)', KIMI_KEY]]) {
      await (await findShown(driver, 'add-model')).click();
      await pick(driver, 'provider-select', label);
      await retype(await findShown(driver, 'api-key'), key);
      if (label === 'DeepSeek') console.log(`screenshot: ${await screenshot(driver, 'model-add-provider.png')}`);
      await (await findShown(driver, 'add-provider-save')).click();
      await waitFor(async () => (await driver.findElements(By.css('[role="dialog"][aria-label="增加模型"]'))).length === 0, {
        message: 'add dialog closed',
      });
    }
    await waitFor(async () => (await driver.findElements(byTestId('model-row'))).length === 2, { message: 'two rows' });
    let rows = await texts(driver, '[data-testid="model-row"]');
    assert.match(rows[0], /DeepSeek V4 Pro[\s\S]*默认[\s\S]*sk-e2e\*\*\*\*6789/);
    assert.match(rows[1], /Kimi K3[\s\S]*sk-e2e\*\*\*\*7654/);
    for (const row of rows) assert.ok(!row.includes(DEEPSEEK_KEY) && !row.includes(KIMI_KEY));
    console.log(`screenshot: ${await screenshot(driver, 'model-page.png')}`);

    await (await findShown(driver, 'make-default')).click();
    await confirm(driver, '设为默认模型');
    await waitFor(async () => (await texts(driver, '[data-testid="model-row"]'))[0]?.startsWith('Kimi K3'), { message: 'Kimi first' });
    assert.equal(configOf(openclawHome).agents.defaults.model.primary, 'moonshot/kimi-k3');

    await (await findShown(driver, 'delete-model')).click();
    await confirm(driver, '删除模型');
    await waitFor(async () => (await driver.findElements(byTestId('model-row'))).length === 1, { message: 'one row left' });
    rows = await texts(driver, '[data-testid="model-row"]');
    assert.match(rows[0], /Kimi K3[\s\S]*默认/);
    const config = configOf(openclawHome);
    assert.equal(config.models.providers.deepseek, undefined);
    assert.equal(config.models.providers.custom.apiKey, CUSTOM_KEY);
    console.log(`screenshot: ${await screenshot(driver, 'model-page-after.png')}`);

    // A new key for the default model's provider.
    await (await findShown(driver, 'change-key')).click();
    await retype(await findShown(driver, 'change-key-input'), KIMI_NEW_KEY);
    console.log(`screenshot: ${await screenshot(driver, 'model-change-key.png')}`);
    await (await findShown(driver, 'change-key-save')).click();
    await waitFor(async () => (await texts(driver, '[data-testid="model-key"]'))[0] === 'sk-e2e****1111', { message: 'new key shown' });
    assert.equal(configOf(openclawHome).models.providers.moonshot.apiKey, KIMI_NEW_KEY);
    await app.stop();
  });

  test('the model page adds a verified video model and a search key', T, async () => {
    const app = await startApp({ home, openclawHome, env: { ...cloud.appEnv, TIDARO_VIDEO_API: provider.url } });
    const { driver } = app;
    await login(app, cloud);
    await openModelPage(driver);
    await (await findShown(driver, 'add-video')).click();
    await pick(driver, 'video-model-select', 'T2V-01 导演版');
    await retype(await findShown(driver, 'video-key-input'), VIDEO_KEY);
    console.log(`screenshot: ${await screenshot(driver, 'model-add-video.png')}`);
    await (await findShown(driver, 'add-video-submit')).click();
    await waitFor(async () => (await driver.findElements(byTestId('video-row'))).length === 1, { message: 'one video model' });
    const probe = (await provider.requests({ endpoint: 'video' })).at(-1);
    assert.equal(probe.path, '/v2/video_generation');
    assert.equal(probe.headers.authorization, `Bearer ${VIDEO_KEY}`);
    assert.deepEqual(probe.json, { model: 'T2V-01-Director' });
    const video = JSON.parse(readFileSync(path.join(home, '.tidaro', 'video.json'), 'utf8'));
    assert.deepEqual(video.models, [{ provider: 'minimax', model: 'T2V-01-Director', name: 'T2V-01 导演版', apiKey: VIDEO_KEY }]);
    assert.match((await texts(driver, '[data-testid="video-row"]'))[0], /T2V-01 导演版[\s\S]*默认[\s\S]*\*\*\*\*0001/);

    await retype(await findShown(driver, 'tavily-key'), TAVILY_KEY);
    await (await findShown(driver, 'search-save')).click();
    await waitFor(async () => (await texts(driver, '.mc-key-row')).some((t) => t.includes('tvly-e****6789')), { message: 'search key stored' });
    const search = configOf(openclawHome);
    assert.equal(search.plugins.entries.tavily.config.webSearch.apiKey, TAVILY_KEY);
    assert.equal(search.tools.web.search.provider, 'tavily');
    await driver.executeScript(`document.querySelector('[data-testid="video-section"]').scrollIntoView({ block: 'start' })`);
    console.log(`screenshot: ${await screenshot(driver, 'model-page-video-search.png')}`);
    await app.stop();
  });
});
