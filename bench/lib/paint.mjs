// Page-side helper the screen benchmarks put in front of their scripts: `afterPaint(fn)` calls
// `fn(performance.now())` once the next frame has been painted (a requestAnimationFrame callback
// posts a message to itself; its arrival follows the paint).
export const AFTER_PAINT = `
  const afterPaint = (fn) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => fn(performance.now());
    ch.port2.postMessage(0);
  });`;
