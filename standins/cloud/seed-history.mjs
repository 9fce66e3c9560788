// The long history of the demo channel "技术讨论" (enough to page through) and
// the uploaded files its messages point at: mixed text, mentions with spans,
// file markup "[文件: name](address)", a reply, a pinned message and a system notice.

import { deflateSync } from 'node:zlib';

export const HISTORY_LENGTH = 75;

// ---- a small PNG picture, drawn here so that the seed needs no binary files ----

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

/** An RGB picture whose pixel colours come from `paint(x, y)` → [r, g, b]. */
export function png(width, height, paint) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let o = 0;
  for (let y = 0; y < height; y++) {
    raw[o++] = 0; // filter: none
    for (let x = 0; x < width; x++) {
      const [r, g, b] = paint(x, y);
      raw[o++] = r; raw[o++] = g; raw[o++] = b;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Three boxes joined by arrows on a light grid: a sketch of the app's layers.
function architecture(x, y) {
  const x0 = [20, 120, 220].find((left) => x >= left && x < left + 80);
  if (x0 !== undefined && y >= 70 && y < 130) {
    const edge = x - x0 < 3 || x - x0 > 76 || y < 73 || y > 126;
    return edge ? [88, 101, 242] : [224, 228, 255];
  }
  if (y >= 98 && y < 102 && ((x >= 100 && x < 120) || (x >= 200 && x < 220))) return [60, 60, 60];
  return x % 20 === 0 || y % 20 === 0 ? [226, 232, 240] : [248, 250, 252];
}

// A dark window with a sidebar, message rows and a composer.
function screenshot(x, y) {
  if (x < 60) return [30, 31, 34];
  if (x < 140) return [43, 45, 49];
  if (y > 170) return y > 176 && y < 194 && x > 150 && x < 310 ? [56, 58, 64] : [49, 51, 56];
  if (y % 30 > 8 && y % 30 < 16 && x > 176 && x < 176 + ((y * 37) % 120)) return [219, 222, 225];
  if (y % 30 > 4 && y % 30 < 20 && x > 150 && x < 166) return [88 + (y % 90), 101, 242];
  return [49, 51, 56];
}

const NOTES = `# 接口说明（草稿）

- GET /api/messages/sync?channel_id=…&limit=30&before=<ISO 时间>
- POST /api/channels/{id}/messages
- POST /api/upload/file（multipart，字段 file，最大 10MB）
`;

/** Stores the demo files at fixed addresses → {architecture, screenshot, notes}. */
export function seedFiles(store) {
  return {
    architecture: store.putUpload('files', '架构草图.png', 'image/png', png(320, 200, architecture), 'seed-architecture'),
    screenshot: store.putUpload('files', '界面截图.png', 'image/png', png(320, 200, screenshot), 'seed-screenshot'),
    notes: store.putUpload('files', '接口说明.md', 'text/markdown; charset=utf-8', Buffer.from(NOTES), 'seed-api-notes'),
  };
}

const file = (name, url) => `[文件: ${name}](${url})`;

/** A message's text with "@name" mentions: `parts` mixes plain text and {id, name}. */
function withMentions(parts) {
  let content = '';
  const mentions = [];
  for (const p of parts) {
    if (typeof p === 'string') {
      content += p;
    } else {
      const text = `@${p.name}`;
      mentions.push({ user_id: p.id, name: p.name, offset: content.length, length: text.length });
      content += text;
    }
  }
  return { content, mentions, mentioned_ids: [...new Set(mentions.map((m) => m.user_id))] };
}

/**
 * Fills a channel with HISTORY_LENGTH messages, one every `stepMs`, the last one
 * at `lastAt`. `who` names the parties: {demo, lin, jie, yu, wang, xixi, translator}
 * as {id, name}. → the stored messages, oldest first.
 */
export function seedHistory(store, channelId, who, files, { lastAt, stepMs = 50 * 60_000 }) {
  const { demo, lin, jie, yu, wang, xixi, translator } = who;
  const script = [
    [lin, '早上好，今天开始整理消息同步的接口。'],
    [jie, '我先把本地的构建环境升级一下。'],
    [demo, { parts: [lin, ' 分页是按时间往前翻吗？'] }],
    [lin, '对，before 传最早一条消息的时间，一页 30 条。'],
    [yu, `先放一张架构草图，大家看看分层对不对：\n${file('架构草图.png', files.architecture)}`],
    [demo, '看起来清楚，网关那一层单独拿出来很好。'],
    [jie, { parts: [xixi, ' 帮我解释一下什么是幂等键'] }],
    [xixi, '幂等键是调用方为一次请求生成的唯一标识，服务端看到重复的键就不会再执行一次，直接返回第一次的结果。'],
    [wang, '我只是来看看，顺便学习一下 👀'],
    [lin, `接口说明的草稿在这里：\n${file('接口说明.md', files.notes)}`],
    [demo, '收到，我晚点看。'],
    ['system', `${yu.name} 把频道设为了技术讨论专用`],
    [yu, '界面这边我想把消息气泡去掉，只保留头像和名字。'],
    [jie, '同意，信息密度会高一些。'],
    [demo, { parts: [yu, ' 时间格式用 月/日 时:分 吧'] }],
    [yu, '好，比如 3/7 09:05 这样。'],
    [translator, 'Translation check: "消息同步" → "message sync", "分页" → "paging".'],
    [lin, '发送失败的消息要一直留在列表里，标成红色。'],
    [demo, '并且不能悄悄丢掉，这点很重要。'],
    [jie, '长消息换行测试：\n第一行\n第二行\n\n第四行（上面空了一行）'],
    [lin, { parts: [translator, ' 把“停止工作”翻成英文'] }],
    [translator, '"停止工作" → "Stop working".'],
    [yu, `新的界面截图：\n${file('界面截图.png', files.screenshot)}`],
    [demo, '这个深色配色不错 👍'],
    [wang, '请问上传文件有大小限制吗？'],
    [lin, '10MB，超过会提示“文件大小不能超过 10MB”。'],
  ];
  const build = (n) => [n % 3 === 0 ? xixi : jie, `第 ${n} 次夜间构建：${n % 7 === 0 ? '失败 ❌，正在排查' : '通过 ✅'}，用时 ${4 + (n % 5)} 分钟。`];
  const lines = [...script];
  for (let n = 1; lines.length < HISTORY_LENGTH - 4; n++) {
    lines.push(build(n));
    if (n % 6 === 0) lines.push([demo, { parts: [lin, ` 第 ${n} 次构建的日志我看过了，没问题。`] }]);
  }
  lines.push([lin, '这一页是为了翻页测试准备的最后几条。']);
  lines.push([demo, { reply: 3, text: '补充一下：翻到最早一页时 has_more 为 false。' }]);
  lines.push([jie, '明白了，我去写测试。']);
  lines.push([demo, { parts: [xixi, ' 今天的讨论帮我总结成三点'] }]);

  const first = lastAt - (lines.length - 1) * stepMs;
  const out = [];
  lines.forEach(([sender, body], i) => {
    const timestamp = first + i * stepMs;
    const fields = { timestamp };
    if (sender === 'system') Object.assign(fields, { sender_id: '000000', sender_type: 'user', content: body });
    else if (typeof body === 'string') Object.assign(fields, { sender_id: sender.id, content: body });
    else if (body.reply !== undefined) Object.assign(fields, { sender_id: sender.id, content: body.text, quoted_id: out[body.reply].id });
    else {
      Object.assign(fields, { sender_id: sender.id, ...withMentions(body.parts) });
    }
    out.push(store.addMessage(channelId, fields));
  });
  out[4].is_pinned = true; // the architecture sketch
  return out;
}
