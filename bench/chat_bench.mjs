// The community chat screen: opening a channel of 500 messages, typing into the composer with that
// list open, and memory over many channel switches. Run inside scripts/in-namespace.sh (scripts/bench
// does):
//
//   node bench/chat_bench.mjs --build BUILD [--runs 3] [--switches 20] [--keys 60]
//        [--memory-early 10] [--memory-total 200] [--out results.json]
//
// Each run starts the local cloud service (standins/cloud) and the app through the end-to-end
// harness (tests/e2e/harness), creates a community with two channels of 500 messages each (mixed:
// plain and multi-line text, mentions with spans, pictures and other files as file markup), signs in
// the seeded demo user, opens both channels and pages each back to its first message, so that the
// store holds 500 messages of each. Then, in the page:
//
//   open      a click on the other channel's row → the next paint (a requestAnimationFrame callback
//             posts a message to itself; its arrival follows the paint). Baseline: the same page
//             replacing the children of a plain scrolling box of the list's size by the same 500
//             texts as plain <div> elements and scrolling it to the bottom, → the next paint the same
//             way. `--switches` of each, interleaved, alternating the two channels.
//   typing    keydown (its event time) → the next paint, for each printable key that WebDriver types
//             into the composer, one key every 40 ms; baseline: the same keys typed into a bare
//             <textarea> added to the same page, interleaved in rounds of 10.
//   memory    RSS summed over the app and its descendants (WebKit processes) after `--memory-early`
//             switches between the two channels and again after `--memory-total`; each sample is the
//             median of 5 readings after 5 s of quiet.

import { memoryOverRepeats } from './lib/memory.mjs';
import { AFTER_PAINT, FILL_PLAIN_BOX, typeInterleaved, typingSetup } from './lib/paint_timing.mjs';
import { runAll } from './lib/runs.mjs';
import { screenArgs } from './lib/screen_args.mjs';
import { median, sleep } from './lib/stats.mjs';

const {
  opt,
  runs: RUNS,
  early: EARLY,
  total: TOTAL,
  harness: { DEMO_USER, login, startApp, startCloud, stopAll, stopClouds, stopGateways, waitFor, byTestId },
} = await screenArgs({
  switches: { type: 'string', default: '20' },
  keys: { type: 'string', default: '100' },
}, { memoryEarly: '10', memoryTotal: '200' });
const SWITCHES = Number(opt.switches);
const KEYS = Number(opt.keys);
const PER_CHANNEL = 500;


const LIN = '100002';
const JIE = '100003';

// ---- the history ---------------------------------------------------------------------------
function messageOf(channel, i, files) {
  const senders = [DEMO_USER.id, LIN, JIE];
  const sender_id = senders[i % senders.length];
  if (i % 10 === 0) return { sender_id, content: `架构图第 ${i} 版，请大家看看：\n[文件: 架构草图.png](${files.architecture})` };
  if (i % 10 === 5) return { sender_id, content: `${channel} 的接口说明更新了 [文件: 接口说明.md](${files.notes})` };
  if (i % 3 === 0) {
    const content = `@小林 第 ${i} 条：分页接口返回的消息要按时间排序，before 参数用 ISO 时间。`;
    return { sender_id, content, mentioned_ids: [LIN], mentions: [{ user_id: LIN, name: '小林', offset: 0, length: 3 }] };
  }
  if (i % 7 === 0) return { sender_id, content: `第 ${i} 条，分三行：\n一、先跑单元测试\n二、再跑端到端测试` };
  return { sender_id, content: `${channel} 第 ${i} 条消息：今天的构建通过了，用时 ${(i % 9) + 3} 分钟。` };
}

async function seedChannels(cloud) {
  const { demo } = await cloud.control('GET', 'state');
  const community = await cloud.control('POST', 'communities', {
    name: '计时社团',
    owner_id: DEMO_USER.id,
    members: [LIN, JIE],
    channels: ['甲频道', '乙频道'],
  });
  const channels = ['甲频道', '乙频道'].map((name) => community.channels.find((c) => c.name === name));
  const t0 = Date.now() - 3 * 86_400_000;
  const texts = {};
  for (const channel of channels) {
    texts[channel.id] = [];
    for (let i = 0; i < PER_CHANNEL; i++) {
      const m = messageOf(channel.name, i, demo.files);
      await cloud.control('POST', 'messages', { channel_id: channel.id, timestamp: t0 + i * 60_000, ...m });
      texts[channel.id].push(m.content);
    }
  }
  return { communityId: community.community.id, channels, texts };
}

// ---- page scripts --------------------------------------------------------------------------
const OPEN_SCRIPT = `
  const [testId, done] = arguments;${AFTER_PAINT}
  const plain = document.getElementById('__bench_plain');
  if (plain) plain.style.display = 'none';
  const row = document.querySelector('[data-testid="' + testId + '"]');
  const t0 = performance.now();
  row.click();
  afterPaint((t1) => done({ ms: t1 - t0, rows: Number(document.querySelector('[data-testid="message-list"]').dataset.count) }));`;

const PLAIN_SCRIPT = `
  const [texts, done] = arguments;${AFTER_PAINT}
  let box = document.getElementById('__bench_plain');
  if (!box) {
    const list = document.querySelector('[data-testid="message-list"]').getBoundingClientRect();
    box = document.createElement('div');
    box.id = '__bench_plain';
    box.style.cssText = 'position:fixed;overflow-y:auto;z-index:1000;background:#313338;color:#dbdee1;white-space:pre-wrap;' +
      'left:' + list.left + 'px;top:' + list.top + 'px;width:' + list.width + 'px;height:' + list.height + 'px';
    document.body.appendChild(box);
  }
  box.style.display = 'block';
  const t0 = performance.now();${FILL_PLAIN_BOX}
  box.scrollTop = box.scrollHeight;
  afterPaint((t1) => done({ ms: t1 - t0 }));`;

const TYPING_SETUP = typingSetup(
  'composer',
  'textarea',
  'position:fixed;left:8px;bottom:8px;width:220px;height:40px;z-index:1000;background:#383a40;color:#dbdee1;border:none',
);

// ---- one run -------------------------------------------------------------------------------
async function oneRun(run) {
  const cloud = await startCloud();
  let app;
  try {
    const seeded = await seedChannels(cloud);
    app = await startApp({ env: cloud.appEnv });
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 120000 });
    await login(app, cloud);
    const click = async (id) => (await waitFor(async () => (await driver.findElements(byTestId(id)))[0], { message: id })).click();
    const count = async () => Number(await driver.executeScript(`return document.querySelector('[data-testid="message-list"]')?.dataset.count ?? -1`));

    await click(`community-${seeded.communityId}`);
    const [a, b] = seeded.channels.map((c) => `channel-${c.id}`);
    // Both channels paged back to their first message: the store holds 500 of each.
    for (const row of [a, b]) {
      await click(row);
      await waitFor(async () => (await count()) === 30, { message: `${row}: the newest page` });
      await waitFor(
        async () => {
          const more = await driver.findElements(byTestId('load-more'));
          if (more.length === 0) return (await count()) === PER_CHANNEL;
          if (await more[0].isEnabled()) await more[0].click();
          return false;
        },
        { timeout: 120000, interval: 100, message: `${row}: paged back to the first message` },
      );
    }

    const open = [];
    const plain = [];
    for (let i = 0; i < SWITCHES; i++) {
      const target = i % 2 === 0 ? seeded.channels[0] : seeded.channels[1];
      const ours = await driver.executeAsyncScript(OPEN_SCRIPT, `channel-${target.id}`);
      open.push(ours.ms);
      plain.push((await driver.executeAsyncScript(PLAIN_SCRIPT, seeded.texts[target.id])).ms);
      await sleep(150);
    }

    // Typing with the 500-message channel open.
    await click(b);
    await sleep(500);
    await driver.executeScript(TYPING_SETUP);
    const typing = await typeInterleaved(driver, await driver.findElement(byTestId('composer-field')), 'composer', KEYS);

    // Memory over many switches.
    const appPid = app.pidOfApp();
    const memory = await memoryOverRepeats(appPid, EARLY, TOTAL, async (i) => {
      await driver.executeAsyncScript(OPEN_SCRIPT, i % 2 === 0 ? a : b);
      await sleep(30);
    });

    return {
      open: { ours: median(open), plain: median(plain), oursAll: open, plainAll: plain },
      typing: { composer: median(typing.composer), bare: median(typing.bare), n: typing.composer.length, all: typing },
      memory,
    };
  } finally {
    await app?.stop();
    await stopGateways().catch(() => {});
    await cloud.stop();
  }
}

await runAll({
  results: { runs: RUNS, perChannel: PER_CHANNEL, switches: SWITCHES, memoryEarly: EARLY, memoryTotal: TOTAL },
  runs: RUNS,
  oneRun,
  describe: (res) =>
    `open ${res.open.ours.toFixed(1)} ms (plain ${res.open.plain.toFixed(1)} ms), ` +
    `keypress ${res.typing.composer.toFixed(1)} ms (bare ${res.typing.bare.toFixed(1)} ms, ${res.typing.n} keys), ` +
    `RSS ${(res.memory.early.rssKb / 1024).toFixed(1)} MiB after ${EARLY} switches -> ${(res.memory.late.rssKb / 1024).toFixed(1)} MiB after ${TOTAL}`,
  out: opt.out,
  stop: [stopAll, stopClouds],
});
