// Screenshots for people to look at (not compared by the tests).
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { screensDir } from './paths.mjs';

// Without compositing (WEBKIT_DISABLE_COMPOSITING_MODE=1) WebKit answers a screenshot after the
// next paint, which a still page never makes; a one-pixel, practically invisible element that
// changes on every animation frame keeps paints coming while the screenshot is taken.
const NUDGE_START = `
  const el = document.createElement('div');
  el.id = '__e2e_paint_nudge';
  el.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
  document.documentElement.appendChild(el);
  let on = false;
  const tick = () => {
    if (!el.isConnected) return;
    on = !on;
    el.style.background = on ? 'rgba(0,0,0,0.004)' : 'rgba(0,0,0,0)';
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
`;
const NUDGE_STOP = `document.getElementById('__e2e_paint_nudge')?.remove();`;

// Saves a PNG of the current window. `name` is a file name ("main.png") placed in
// $TIDARO_BUILD_DIR/e2e-screens, or an absolute path. Returns the path written.
export async function screenshot(driver, name) {
  const file = path.isAbsolute(name) ? name : path.join(screensDir(), name);
  mkdirSync(path.dirname(file), { recursive: true });
  await driver.executeScript(NUDGE_START);
  let data;
  try {
    data = await driver.takeScreenshot();
  } finally {
    await driver.executeScript(NUDGE_STOP).catch(() => {});
  }
  writeFileSync(file, Buffer.from(data, 'base64'));
  return file;
}
