// Page-side timing of a paint, shared by the page benchmarks: `afterPaint(fn)` calls `fn` with
// performance.now() once the next frame has been painted (a requestAnimationFrame callback posts a
// message to itself; its arrival follows the paint). Spliced into the scripts run in the page.
export const AFTER_PAINT = `
  const afterPaint = (fn) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => fn(performance.now());
    ch.port2.postMessage(0);
  });`;
