// Uploads and the service's fixed catalogues: avatars, bot templates,
// knowledge, AI providers, support staff, release manifest, health.

import { badRequest, HttpError, notFound, UPLOAD_LIMIT } from './http.mjs';

const AVATAR_LIMIT = 5 * 1024 * 1024;

export const TEAM_AVATARS = [];
for (let a = 1; a <= 8; a++) for (let b = 1; b <= 10; b++) TEAM_AVATARS.push(`/avatars/team_avatars/${String(a).padStart(2, '0')}${String(b).padStart(2, '0')}.jpg`);

export const TEMPLATE_CATEGORIES = [
  { category: '基设', tips: '通用的基础助手设定' },
  { category: '效率', tips: '写作、总结、翻译等办公助手' },
  { category: '生活', tips: '日常陪伴与生活建议' },
  { category: '物流', tips: '快递查询与物流跟踪' },
];

export const TEMPLATES = [
  { id: 'tpl-basic', name: '小汐', category: '基设', avatar_path: '/avatars/bot_templates/basic.png', soul_content: '# IDENTITY.md - 小汐\n\n- **Name:** 小汐\n\n你是一位友善、耐心的通用助手。' },
  { id: 'tpl-writer', name: '文案助手', category: '效率', avatar_path: '/avatars/bot_templates/writer.png', soul_content: '# IDENTITY.md - 文案助手\n\n- **Name:** 文案助手\n\n你擅长撰写和润色中文文案。' },
  { id: 'tpl-translator', name: '翻译官', category: '效率', avatar_path: '/avatars/bot_templates/translator.png', soul_content: '# IDENTITY.md - 翻译官\n\n- **Name:** 翻译官\n\n你负责中英互译，译文准确自然。' },
  { id: 'tpl-chef', name: '厨房小帮手', category: '生活', avatar_path: '/avatars/bot_templates/chef.png', soul_content: '# IDENTITY.md - 厨房小帮手\n\n- **Name:** 厨房小帮手\n\n你会推荐家常菜谱并讲解做法。' },
  { id: 'tpl-logistics', name: '物流查询员', category: '物流', avatar_path: '/avatars/bot_templates/logistics.png', soul_content: '# IDENTITY.md - 物流查询员\n\n- **Name:** 物流查询员\n\n你帮助用户查询快递的物流状态。' },
];

export const KNOWLEDGE = [
  { name: '物流', category: 'logistics', docs: [
    { code: 'logistics-query', content: '# 物流查询\n\n当用户提供快递单号时，输出 {"op":"query","carrier":"<公司>","tracking_no":"<单号>"}。' },
  ] },
  { name: '效率', category: 'office', docs: [
    { code: 'summary', content: '# 总结\n\n把长文压缩为三条要点。' },
  ] },
];

// The provider list the app's model pages offer (records of the app's ProviderPreset shape).
const chatModel = (id, name, reasoning, input, maxTokens = 98304) =>
  ({ id, name, kind: 'chat', reasoning, input, contextWindow: 1000000, maxTokens });
const videoModel = (id, name) => ({ id, name, kind: 'video', reasoning: false, input: ['text', 'image'], contextWindow: 0, maxTokens: 0 });
export const AI_PROVIDERS = [
  { id: 'deepseek', name: 'DeepSeek', baseUrl: 'https://api.deepseek.com/v1', apiType: 'openai-completions', authHeader: false,
    docsUrl: 'https://platform.deepseek.com/api_keys',
    models: [chatModel('deepseek-v4-pro', 'DeepSeek V4 Pro', true, ['text']), chatModel('deepseek-flash', 'DeepSeek V4.1 Flash', true, ['text', 'image'], 393216)] },
  { id: 'moonshot', name: '月之暗面 (Kimi)', baseUrl: 'https://api.moonshot.cn/v1', apiType: 'openai-completions', authHeader: false,
    docsUrl: 'https://platform.moonshot.cn/console/api-keys', models: [chatModel('kimi-k3', 'Kimi K3', false, ['text'])] },
  { id: 'minimax', name: 'MiniMax', baseUrl: 'https://api.minimaxi.com/v1', apiType: 'openai-completions', authHeader: false,
    docsUrl: 'https://platform.minimaxi.com/user-center/basic-information/interface-key',
    models: [chatModel('MiniMax-M3', 'MiniMax M3', true, ['text', 'image']), videoModel('MiniMax-Hailuo-02', '海螺 02'), videoModel('T2V-01-Director', 'T2V-01 导演版')] },
];

/**
 * A small square SVG picture for the fixed avatar paths: a symmetric 5 × 5 pattern in a colour,
 * both derived from the path, so every avatar differs and the same path always looks the same.
 */
function placeholderSvg(seed) {
  let h = 2166136261;
  for (const ch of seed) h = Math.imul(h ^ ch.charCodeAt(0), 16777619) >>> 0;
  const hue = h % 360;
  let cells = '';
  for (let row = 0; row < 5; row++) {
    for (let col = 0; col < 3; col++) {
      if (((h >>> (row * 3 + col + 8)) & 1) === 0) continue;
      for (const x of new Set([col, 4 - col])) cells += `<rect x="${20 + x * 18}" y="${20 + row * 18}" width="18" height="18"/>`;
    }
  }
  return Buffer.from(
    `<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">` +
    `<rect width="128" height="128" fill="hsl(${hue},45%,90%)"/>` +
    `<g fill="hsl(${hue},60%,48%)">${cells}</g></svg>`,
  );
}

function fileOf(parts, limit) {
  const file = parts?.find((p) => p.name === 'file' && p.filename !== undefined);
  if (!file) throw badRequest('缺少文件字段 file');
  if (file.data.length === 0) throw badRequest('文件为空');
  if (file.data.length > limit) throw new HttpError(413, `文件大小不能超过 ${Math.round(limit / 1024 / 1024)}MB`);
  return file;
}

export default function register(r) {
  r.add('GET', '/health', ({ store }) => ({ status: 'ok', time: store.iso() }), { auth: 'none' });

  r.add('GET', '/api/tidaro/version', ({ store }) => store.versionManifest, { auth: 'none' });

  // The app sends avatar uploads without a bearer token.
  r.add('POST', '/api/upload/avatar', ({ store, parts }) => {
    const file = fileOf(parts, AVATAR_LIMIT);
    if (!file.contentType.startsWith('image/')) throw badRequest('仅支持图片文件');
    const url = store.putUpload('avatars', file.filename, file.contentType, file.data);
    return { success: true, url, filename: file.filename, size: file.data.length };
  }, { auth: 'none', multipart: true });

  r.add('POST', '/api/upload/file', ({ store, parts }) => {
    const file = fileOf(parts, UPLOAD_LIMIT);
    const url = store.putUpload('files', file.filename, file.contentType, file.data);
    const rec = { url, name: file.filename, size: file.data.length, mime: file.contentType };
    return { success: true, url, files: [rec] };
  }, { multipart: true });

  r.add('GET', '/api/upload/team_avatars', () => ({ data: TEAM_AVATARS }), { auth: 'optional' });
  r.add('GET', '/api/avatar-templates', () => ({ data: TEMPLATES.map((t) => ({ name: t.name, url: t.avatar_path, category: t.category })) }), { auth: 'optional' });

  r.add('GET', '/api/bot-templates/categories', () => ({ categories: TEMPLATE_CATEGORIES }), { auth: 'optional' });
  r.add('GET', '/api/bot-templates', ({ query }) => ({
    templates: query.category ? TEMPLATES.filter((t) => t.category === query.category) : TEMPLATES,
  }), { auth: 'optional' });

  r.add('GET', '/api/tidaro/knowledge/categories', () => ({ data: KNOWLEDGE.map(({ name, category }) => ({ name, category })) }), { auth: 'optional' });
  r.add('GET', '/api/tidaro/knowledge', ({ query }) => ({
    data: KNOWLEDGE.find((k) => k.category === query.category)?.docs ?? [],
  }), { auth: 'optional' });
  r.add('GET', '/api/tidaro/knowledge/:category/:name', ({ params }) => {
    const doc = KNOWLEDGE.find((k) => k.category === params.category)?.docs.find((d) => d.code === params.name);
    if (!doc) throw notFound('文档不存在');
    return { data: doc };
  }, { auth: 'optional' });

  r.add('GET', '/api/ai/providers', () => ({ providers: AI_PROVIDERS }), { auth: 'optional' });

  r.add('GET', '/api/staff', ({ store }) => [...store.bots.values()]
    .filter((b) => b.staff)
    .map((b) => ({ bot_id: b.bot_id, bot_name: b.name, avatar_url: b.avatar_url, member_type: 'bot', online_status: store.botStatus(b.bot_id) }))
    .concat([...store.users.values()].filter((u) => u.staff).map((u) => ({
      bot_id: u.id, bot_name: u.username, avatar_url: u.avatar, member_type: 'human', online_status: store.userStatus(u.id),
    }))));
}

/** Serves uploaded files and the fixed avatar pictures (GET only, no token). */
export function serveStatic(store, pathname) {
  const up = store.uploads.get(pathname);
  if (up) {
    // Uploaded content is served inert: no sniffing, no scripts.
    return {
      status: 200,
      body: up.data,
      headers: { 'Content-Type': up.contentType, 'X-Content-Type-Options': 'nosniff', 'Content-Security-Policy': "default-src 'none'; sandbox" },
    };
  }
  if (pathname.startsWith('/avatars/') && /^[\w/.-]+$/.test(pathname) && !pathname.includes('..')) {
    return { status: 200, body: placeholderSvg(pathname), headers: { 'Content-Type': 'image/svg+xml' } };
  }
  return null;
}
