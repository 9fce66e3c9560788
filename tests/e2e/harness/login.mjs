// Signing the app in to the local cloud service through its login form (see account.test.mjs for
// the form itself tested step by step).
//
//   const cloud = await startCloud();
//   const app = await startApp({ env: cloud.appEnv });
//   await login(app, cloud);                       // the seeded demo user; skips the AI wizard
//   await login(app, cloud, { username, password, code: '123456' });
import { By, Key } from 'selenium-webdriver';

import { waitFor } from './wait.mjs';

/** The seeded demo account of the cloud stand-in (test data of the stand-in only). */
export const DEMO_USER = { id: '100001', username: 'demo', password: 'Demo@2026' };

export const byTestId = (id) => By.css(`[data-testid="${id}"]`);

/** The first displayed element with that data-testid, or null. */
export async function shown(driver, id) {
  for (const el of await driver.findElements(byTestId(id))) if (await el.isDisplayed()) return el;
  return null;
}

/** Waits for a displayed element with that data-testid. */
export const findShown = (driver, id, { timeout } = {}) =>
  waitFor(() => shown(driver, id), { timeout, message: `[data-testid=${id}] shown` });

/**
 * Replaces the text of a controlled input the way a person does: select all, delete, then type.
 * (WebDriver's clear() sets the value without an input event, so the page's state keeps the old text.)
 */
export async function retype(el, text = '') {
  await el.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
  if (text) await el.sendKeys(text);
}

/** innerText of the first element with that data-testid, or null. */
export const testIdText = (driver, id) =>
  driver.executeScript(`return document.querySelector('[data-testid="${id}"]')?.innerText ?? null`);

/**
 * Signs in with the login form: skips the AI configuration wizard when it shows, types the account
 * and password, answers a new-device verification with the code the cloud issues (set to `code`
 * first), and resolves once the login screen is gone.
 */
export async function login(app, cloud, { username = DEMO_USER.username, password = DEMO_USER.password, code = '123456' } = {}) {
  const { driver } = app;
  await cloud.setVerificationCode(code);
  const first = await waitFor(
    async () => {
      for (const id of ['wizard-skip', 'login-form']) {
        const el = await shown(driver, id);
        if (el) return { id, el };
      }
      return null;
    },
    { message: 'the wizard or the login form' },
  );
  if (first.id === 'wizard-skip') await first.el.click();
  await findShown(driver, 'login-form');
  // Typed the way a person does; the form may still be settling, so the values are checked.
  await waitFor(
    async () => {
      for (const [id, text] of [
        ['login-account', username],
        ['login-password', password],
      ]) {
        const el = await findShown(driver, id);
        if ((await el.getAttribute('value')) === text) continue;
        await retype(el, text);
      }
      for (const [id, text] of [
        ['login-account', username],
        ['login-password', password],
      ]) {
        if ((await (await findShown(driver, id)).getAttribute('value')) !== text) return false;
      }
      return true;
    },
    { message: 'account and password typed' },
  );
  await (await findShown(driver, 'login-submit')).click();

  let screen = null;
  const next = await waitFor(
    async () => {
      if (await shown(driver, 'device-verification')) return 'verify';
      if ((await driver.findElements(byTestId('auth-screen'))).length === 0) return 'in';
      screen = await testIdText(driver, 'auth-screen');
      return null;
    },
    { message: 'signed in or asked for a device code', timeout: 30000 },
  ).catch((e) => {
    e.message += `\n--- the login screen shows ---\n${screen}`;
    throw e;
  });
  if (next === 'verify') {
    for (const [i, digit] of [...code].entries()) await (await findShown(driver, `code-box-${i}`)).sendKeys(digit);
  }
  await waitFor(async () => (await driver.findElements(byTestId('auth-screen'))).length === 0, {
    message: 'login screen gone',
  });
}
