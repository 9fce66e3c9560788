// Page-side timing shared by the screen benchmarks (chat_bench.mjs, settings_bench.mjs, models_bench.mjs, conversations_bench.mjs, browser_bench.mjs): the time
// from an input to the next paint, a bare field to type into as the baseline, and plain elements
// painting the same texts.
//
//   AFTER_PAINT         a script prelude defining afterPaint(fn): fn(performance.now()) runs just
//                       after the next paint (a requestAnimationFrame callback posts a message to
//                       itself; its arrival follows the paint)
//   FILL_PLAIN_BOX      a script fragment: `box`'s children replaced by one <div> per text of `texts`
//   typingSetup(...)    a script recording keydown → next paint per target, and adding the bare field
//   plainRowsOver(...)  a script painting rows of texts as <div>s in a box laid over an element
//   typeInterleaved(...) types the same keys into our field and the bare one, in alternating rounds
import { Key } from 'selenium-webdriver';

import { sleep } from './stats.mjs';

// Select all and delete, as a person does: WebDriver's clear() sends no input event, so a controlled
// field of the page would keep its old text.
const clearField = (el) => el.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);

export const AFTER_PAINT = `
  const afterPaint = (fn) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => fn(performance.now());
    ch.port2.postMessage(0);
  });`;

export const FILL_PLAIN_BOX = `
  const frag = document.createDocumentFragment();
  for (const t of texts) {
    const row = document.createElement('div');
    row.textContent = t;
    frag.appendChild(row);
  }
  box.replaceChildren(frag);`;

/**
 * The page script painting `rows` (its first argument; each an object whose values are the row's
 * texts, in order) as plain <div>s in a fixed box laid over the element `selector` (created once,
 * `background` behind it), then calling `done({ms})` (its second argument) after the paint.
 */
export const plainRowsOver = (selector, background) => `
  const [rows, done] = arguments;${AFTER_PAINT}
  let box = document.getElementById('__bench_plain');
  if (!box) {
    const area = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    box = document.createElement('div');
    box.id = '__bench_plain';
    box.style.cssText = 'position:fixed;overflow-y:auto;z-index:10000;background:${background};color:#dbdee1;' +
      'left:' + area.left + 'px;top:' + area.top + 'px;width:' + area.width + 'px;height:' + area.height + 'px';
    document.body.appendChild(box);
  }
  box.style.display = 'block';
  const t0 = performance.now();
  const frag = document.createDocumentFragment();
  for (const r of rows) {
    const row = document.createElement('div');
    for (const t of Object.values(r)) {
      const cell = document.createElement('div');
      cell.textContent = t;
      row.appendChild(cell);
    }
    frag.appendChild(row);
  }
  box.replaceChildren(frag);
  afterPaint((t1) => done({ ms: t1 - t0 }));`;

/**
 * The page script that records, for each printable key, keydown (its event time) → the next paint,
 * labelled `ours` or "bare", and adds the bare field (`tag`, styled by `style`) with id
 * "__bench_field". Run it once per page.
 */
export const typingSetup = (ours, tag, style) => `${AFTER_PAINT}
  document.getElementById('__bench_plain')?.remove();
  if (!window.__benchKeys) {
    window.__benchKeys = [];
    document.addEventListener('keydown', (e) => {
      if (e.key.length !== 1 || e.ctrlKey) return;
      const start = e.timeStamp;
      const target = e.target.id === '__bench_field' ? 'bare' : ${JSON.stringify(ours)};
      afterPaint((t1) => window.__benchKeys.push({ target, ms: t1 - start }));
    }, true);
    const field = document.createElement(${JSON.stringify(tag)});
    field.id = '__bench_field';
    field.style.cssText = ${JSON.stringify(style)};
    document.body.appendChild(field);
  }`;

/**
 * Types `total` keys into each of `field` and the bare field, `keys` at a time and one every 40 ms,
 * alternating which goes first (with `clearEachRound`, each field is emptied before its round and
 * ours at the end); then removes the bare field and answers the recorded times:
 * {[ours]: [ms], bare: [ms]}.
 */
export async function typeInterleaved(driver, field, ours, total, { keys = 'abcdefghij', clearEachRound = false } = {}) {
  const bare = await driver.findElement({ id: '__bench_field' });
  for (let round = 0; round < total / keys.length; round++) {
    for (const f of round % 2 === 0 ? [field, bare] : [bare, field]) {
      await f.click();
      if (clearEachRound) await clearField(f);
      for (const k of keys) {
        await f.sendKeys(k);
        await sleep(40);
      }
    }
  }
  await sleep(300);
  const typed = await driver.executeScript('return window.__benchKeys');
  if (clearEachRound) await clearField(field);
  await driver.executeScript(`document.getElementById('__bench_field')?.remove();`);
  const times = (target) => typed.filter((k) => k.target === target).map((k) => k.ms);
  return { [ours]: times(ours), bare: times('bare') };
}
