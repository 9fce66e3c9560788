// Typing measured against a bare field: `total` printable keys, one every 40 ms, in rounds of 10
// alternating which field goes first. The page's own keydown listener (set up by the caller)
// collects the figures in `window.__benchKeys`; they are returned once the last paint is in.
import { sleep } from './stats.mjs';

export async function typeInRounds(driver, ours, bare, total) {
  const keys = 'abcdefghij';
  for (let round = 0; round < total / keys.length; round++) {
    for (const field of round % 2 === 0 ? [ours, bare] : [bare, ours]) {
      await field.click();
      for (const k of keys) {
        await field.sendKeys(k);
        await sleep(40);
      }
    }
  }
  await sleep(300);
  return driver.executeScript('return window.__benchKeys');
}
