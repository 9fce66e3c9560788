// Signing in to the cloud end to end: the real app against the local cloud service. The login
// form, a new-device verification, the frame after login, the remembered account on disk, the
// settings dialog's profile page and the return to the login screen after a 401.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';

import { retype, screenshot, startApp, startCloud, stopAll, stopClouds, waitFor } from './harness/index.mjs';

after(stopAll);
after(stopClouds);

// Per test: an upper bound that only keeps a broken run from hanging.
const T = { timeout: 120000 };

// The seeded demo account of the cloud stand-in (test data of the stand-in only).
const DEMO = { id: '100001', username: 'demo', password: 'Demo@2026' };
// A machine the cloud already knows for the demo user, so that the app's own machine is new.
const OTHER_MACHINE = 'e2e-known-machine-0001';
const CODE = '482913';
const SEEDED_BIO = '这是演示账号';

const byTestId = (id) => By.css(`[data-testid="${id}"]`);

async function find(driver, id, message = id) {
  return waitFor(
    async () => {
      const els = await driver.findElements(byTestId(id));
      for (const el of els) if (await el.isDisplayed()) return el;
      return null;
    },
    { message: `[data-testid=${message}] shown` },
  );
}

async function gone(driver, id) {
  await waitFor(async () => (await driver.findElements(byTestId(id))).length === 0, {
    message: `[data-testid=${id}] gone`,
  });
}

// The signed-in user as the sidebar's avatar button names them ("name · ID id").
const userTitle = (driver) =>
  driver.executeScript(`return document.querySelector('[data-testid="open-settings"]')?.title ?? null`);
const textOf = (driver, id) => driver.executeScript(`return document.querySelector('[data-testid="${id}"]')?.innerText ?? null`);

// The element painted at the window's centre lies inside [data-testid=id] (it is on top).
const onTop = (driver, id) =>
  driver.executeScript(
    `const el = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
     return !!el && !!el.closest('[data-testid="${id}"]');`,
  );


async function typeCode(driver, code) {
  for (const [i, digit] of [...code].entries()) await (await find(driver, `code-box-${i}`)).sendKeys(digit);
}

// Every file under dir (recursively), for the secret scan.
function filesUnder(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const p = path.join(dir, name);
    const st = statSync(p);
    if (st.isDirectory()) out.push(...filesUnder(p));
    else if (st.isFile()) out.push(p);
  }
  return out;
}

describe('signing in to the cloud', () => {
  let cloud;
  let app;
  let driver;

  before(async () => {
    cloud = await startCloud();
    await cloud.trust(DEMO.id, OTHER_MACHINE);
    await cloud.setVerificationCode(CODE);
    app = await startApp({ env: cloud.appEnv });
    driver = app.driver;
    // A fresh home has no gateway token: the AI configuration step comes first; skip it.
    const first = await waitFor(
      async () => {
        for (const id of ['wizard-skip', 'login-form']) {
          const els = await driver.findElements(byTestId(id));
          if (els.length && (await els[0].isDisplayed())) return { id, el: els[0] };
        }
        return null;
      },
      { message: 'the wizard or the login form' },
    );
    if (first.id === 'wizard-skip') await first.el.click();
  });
  after(async () => {
    await app?.stop();
    await cloud?.stop();
  });

  test('the login form asks an unknown machine for a code and signs in with it', T, async () => {
    await find(driver, 'login-form');
    const account = await find(driver, 'login-account');
    const password = await find(driver, 'login-password');
    assert.equal(await password.getAttribute('type'), 'password');
    assert.equal(await password.getAttribute('value'), '', 'the password field starts empty');
    assert.equal(await (await find(driver, 'login-remember')).isSelected(), true, 'remember is checked at first');
    console.log(`screenshot: ${await screenshot(driver, 'account-login.png')}`);

    const since = await cloud.lastSeq();
    await retype(account, DEMO.username);
    await password.sendKeys(DEMO.password);
    await (await find(driver, 'login-submit')).click();

    await find(driver, 'device-verification');
    const verifyText = await textOf(driver, 'device-verification');
    assert.match(verifyText, /新设备登录验证/);
    assert.match(verifyText, /剩余 3 次机会/);

    // What the app sent: an "id" login carrying this machine's identity; the cloud log shows the
    // password redacted, and the cloud answered with a challenge rather than a token.
    const [login] = await cloud.log({ since, path: '/api/auth/login' });
    assert.ok(login, 'the app posted a login');
    assert.equal(login.body.login_type, 'id');
    assert.equal(login.body.account, DEMO.username);
    assert.equal(login.body.password, '[redacted]');
    assert.ok(login.body.machine_hash, 'the login names this machine');
    assert.notEqual(login.body.machine_hash, OTHER_MACHINE);
    assert.equal(login.status, 200);

    // The code the cloud issued for this challenge is the one set through the control surface.
    const codes = await cloud.verificationCodes();
    assert.ok(codes.sent.some((s) => s.code === CODE), 'a code was sent for the verification');
    await waitFor(async () => /验证码已发送至/.test(await textOf(driver, 'device-verification')), {
      message: 'the masked target shown',
    });
    console.log(`screenshot: ${await screenshot(driver, 'account-verify.png')}`);

    // A wrong code first: refused, the remaining attempts go down, the boxes are emptied.
    await typeCode(driver, '000000');
    await waitFor(async () => /剩余 2 次机会/.test(await textOf(driver, 'device-verification')), {
      message: 'two attempts left after a wrong code',
    });
    assert.equal(await (await find(driver, 'code-box-0')).getAttribute('value'), '');

    // The right code is submitted on its sixth digit and signs in.
    await typeCode(driver, CODE);
    await gone(driver, 'auth-screen');
    const verified = (await cloud.log({ since, path: '/api/auth/verify-device' })).map((e) => e.status);
    assert.deepEqual(verified, [400, 200]);
  });

  test('the frame shows the title bar, the first channel and the connection status', T, async () => {
    await find(driver, 'title-bar');
    await waitFor(async () => /服务器/.test(await textOf(driver, 'status-indicator')), {
      message: 'status indicator shows the cloud as connected',
    });
    assert.doesNotMatch(await textOf(driver, 'status-indicator'), /未登录/);
    // The level badge comes from the cloud's experience record of the signed-in user.
    await waitFor(async () => /汐朵 · LV\d+/.test(await textOf(driver, 'title-bar')), {
      message: 'level badge in the title bar',
    });
    assert.ok((await cloud.log({ path: `/api/users/${DEMO.id}/xp` })).some((e) => e.status === 200));
    assert.equal(await userTitle(driver), `${DEMO.username} · ID ${DEMO.id}`);
    // The first channel of the first community is open, with its history.
    await waitFor(async () => /欢迎来到汐朵开发者社区/.test((await textOf(driver, 'message-list')) ?? ''), {
      message: 'the first channel is open',
    });
    assert.match(await textOf(driver, 'channel-title'), /欢迎/);
    console.log(`screenshot: ${await screenshot(driver, 'account-main.png')}`);
  });

  test('the remembered account is on disk without the password', T, async () => {
    const file = path.join(app.home, '.tidaro', 'credentials.json');
    await waitFor(() => {
      try {
        return statSync(file).isFile();
      } catch {
        return false;
      }
    }, { message: 'credentials.json written' });
    assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), { username: DEMO.username, remember: true });
    assert.equal(statSync(file).mode & 0o777, 0o600, 'a secret-bearing file is private');
    // Nowhere under ~/.tidaro (credentials, key/value store, logs) is the password written.
    for (const f of filesUnder(path.join(app.home, '.tidaro'))) {
      assert.equal(readFileSync(f, 'utf8').includes(DEMO.password), false, `${f} holds the password`);
    }
  });

  test('the settings dialog saves the profile to the cloud', T, async () => {
    await (await find(driver, 'open-settings')).click();
    await find(driver, 'settings-dialog');
    const bio = await find(driver, 'profile-bio');
    // The page loads the profile from the cloud first: the seeded introduction fills the field.
    await waitFor(async () => (await bio.getAttribute('value')) === SEEDED_BIO, { message: 'profile loaded' });
    console.log(`screenshot: ${await screenshot(driver, 'account-settings.png')}`);

    const since = await cloud.lastSeq();
    const nickname = '小汐';
    const newBio = '汐朵端到端测试：资料已更新';
    await retype(await find(driver, 'profile-name'), nickname);
    await retype(bio, newBio);
    await (await find(driver, 'profile-save')).click();
    await waitFor(async () => /保存成功/.test(await textOf(driver, 'profile-save')), { message: 'saved notice' });

    const [put] = await cloud.log({ since, path: `/api/users/${DEMO.id}/profile` }).then((l) =>
      l.filter((e) => e.method === 'PUT'),
    );
    assert.ok(put, 'the profile was sent');
    assert.equal(put.status, 200);
    assert.deepEqual({ username: put.body.username, bio: put.body.bio, status: put.body.status }, {
      username: nickname,
      bio: newBio,
      status: 'online',
    });
    // The cloud keeps it: its public profile answers the new name and introduction.
    const { token } = await cloud.openSession(DEMO.id);
    const profile = await cloud.request('GET', `/api/users/${DEMO.id}/profile`, undefined, { token });
    assert.equal(profile.username, nickname);
    assert.equal(profile.bio, newBio);
    // The frame shows the new name at once.
    await waitFor(async () => (await userTitle(driver))?.includes(nickname), {
      message: 'sidebar shows the new name',
    });
    await (await find(driver, 'settings-close')).click();
    await gone(driver, 'settings-dialog');
  });

  test('a 401 from the cloud returns to the login screen', T, async () => {
    // The next profile load is refused as if the session had ended on the cloud's side.
    await cloud.failNext(`/api/users/:userId/profile`, { method: 'GET', status: 401 });
    await (await find(driver, 'open-settings')).click();
    await find(driver, 'login-form');
    assert.deepEqual(await cloud.pendingFaults(), [], 'the forced 401 was answered');
    // The login screen is in front of everything, the status shows no user, and the remembered
    // account (never the password) fills the form.
    await waitFor(() => onTop(driver, 'auth-screen'), { message: 'login screen on top' });
    assert.match(await textOf(driver, 'status-indicator'), /未登录/);
    await waitFor(async () => (await (await find(driver, 'login-account')).getAttribute('value')) === DEMO.username, {
      message: 'remembered account filled in',
    });
    assert.equal(await (await find(driver, 'login-password')).getAttribute('value'), '');
    assert.equal(await userTitle(driver), '用户设置', 'no signed-in user in the frame');
  });
});
