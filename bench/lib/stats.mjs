// Small statistics of the benchmark programs, and the settled reading of a figure.

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

/** `read()` taken `readings` times `gapMs` apart after `quietMs` of quiet: the list of readings. */
export async function settledReadings(read, { quietMs = 3000, readings = 5, gapMs = 200 } = {}) {
  await sleep(quietMs);
  const samples = [];
  for (let i = 0; i < readings; i++) {
    samples.push(read());
    await sleep(gapMs);
  }
  return samples;
}
