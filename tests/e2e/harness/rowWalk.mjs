// Walking a list that draws only the rows in view: the scrolling box `box` (a CSS selector) is
// scrolled from top to bottom one view at a time, and every row (`rows`, a selector) met on the way
// is answered once, in order: its test id and, with `name` (a selector inside the row), that text.
// Also answered: how many rows were drawn at most at once, and the `data-count` of `list`.
const WALK = `
  const [box, rows, name, list, done] = arguments;
  const scroller = document.querySelector(box);
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  (async () => {
    const seen = [];
    let most = 0;
    scroller.scrollTop = 0;
    await frame();
    for (;;) {
      const drawn = [...document.querySelectorAll(rows)];
      most = Math.max(most, drawn.length);
      for (const r of drawn) {
        if (!seen.some((s) => s.id === r.dataset.testid)) seen.push({ id: r.dataset.testid, name: name ? r.querySelector(name)?.textContent : undefined });
      }
      if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1) break;
      scroller.scrollTop += scroller.clientHeight;
      await frame();
    }
    done({ seen, most, count: Number(document.querySelector(list).dataset.count) });
  })();`;

/** The walk over the list; see above. */
export const walkRows = (driver, { box, rows, name = null, list }) => driver.executeAsyncScript(WALK, box, rows, name, list);
