// Page-side pieces the screen benchmarks share: the time of the next paint, and a keydown → paint
// recorder with a bare text field beside the field under test.

/** Defines `afterPaint(fn)` in a page script: `fn(now)` runs once the next frame has been painted. */
export const AFTER_PAINT = `
  const afterPaint = (fn) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => fn(performance.now());
    ch.port2.postMessage(0);
  });`;

/**
 * A page script that records keydown → next paint for printable keys in `window.__benchKeys`
 * (`target`: "bare" for the added field `#__bench_field`, else `oursName`) and adds that field.
 */
export const typingSetup = (oursName) => `${AFTER_PAINT}
  document.getElementById('__bench_plain')?.remove();
  if (!window.__benchKeys) {
    window.__benchKeys = [];
    document.addEventListener('keydown', (e) => {
      if (e.key.length !== 1 || e.ctrlKey) return;
      const start = e.timeStamp;
      const target = e.target.id === '__bench_field' ? 'bare' : '${oursName}';
      afterPaint((t1) => window.__benchKeys.push({ target, ms: t1 - start }));
    }, true);
    const field = document.createElement('textarea');
    field.id = '__bench_field';
    field.style.cssText = 'position:fixed;left:8px;bottom:8px;width:220px;height:40px;z-index:10000;background:#383a40;color:#dbdee1;border:none';
    document.body.appendChild(field);
  }`;
