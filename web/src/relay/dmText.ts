// Pure text steps of the direct-message relay: images, questions and answers, logistics and
// failed runs.
import type { QuestionItem } from './gatewayBridge';

export const IMAGE_NOTE = '用户发了一张图片';
export const IMAGE_HEADING = '📎 图片链接：';
export const LOGISTICS_RESULT_PREFIX = '物流查询结果如下，请整理成自然语言回复用户：';
export const RUN_FAILURE_MARKERS = ['The agent run failed before producing a reply', 'LLM request failed'];
export const RUN_FAILURE_HINT =
  '如果机器人一直不能回复，输入指示灯长时间没有新的表情包出现，可能是卡住了，请右键该私聊 → 卡死重置。若一直提示 the agent run failed，请检查模型和KEY。';
export const NO_REPLY = 'NO_REPLY';

const FILE_MARKUP = /\[文件:\s*([^\]]+)\]\(([^)]+)\)/g;
const IMAGE_NAME = /\.(png|jpe?g|gif|webp|svg|bmp)$/i;
const UPLOADS = '/uploads/files/';

/** Upload URLs in their absolute form, so that the same file written two ways compares equal. */
export function normalizeUploadUrl(text: string, baseUrl: string): string {
  const absolute = baseUrl + UPLOADS;
  return text
    .split(absolute)
    .map((part) => part.replace(/(^|[\s(])\/uploads\/files\//g, `$1${absolute}`))
    .join(absolute);
}

export function absoluteUploadUrl(url: string, baseUrl: string): string {
  if (url.startsWith('http://') || url.startsWith('https://')) return url;
  return baseUrl + (url.startsWith('/') ? url : '/' + url);
}

/** The text without file markup, and the URLs of the images it named. */
export function extractImageLinks(text: string): { text: string; urls: string[] } {
  const urls: string[] = [];
  const stripped = text.replace(FILE_MARKUP, (_m, name: string, url: string) => {
    if (IMAGE_NAME.test(name.trim())) urls.push(url.trim());
    return '';
  });
  return { text: stripped.replace(/\n{3,}/g, '\n\n').trim(), urls };
}

/** File markup turned into a numbered list of absolute image links the agent can open. */
export function rewriteImageMessage(text: string, baseUrl: string): string {
  const { text: rest, urls } = extractImageLinks(text);
  if (urls.length === 0) return rest || text;
  console.log('[DMHandler] Image message, urls:', urls.length);
  const lines = urls.map((u, i) => `  ${i + 1}. ${absoluteUploadUrl(u, baseUrl)}`);
  return `${rest || IMAGE_NOTE}\n\n${IMAGE_HEADING}\n${lines.join('\n')}`;
}

function jsonObject(text: string): Record<string, unknown> | null {
  try {
    const v: unknown = JSON.parse(text);
    return v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function isLogisticsQuery(text: string): boolean {
  return jsonObject(text.trim())?.op === 'query';
}

/** The request id of a logistics result, or null when the text is not one. */
export function logisticsResultId(text: string): string | null {
  const obj = jsonObject(text.trim());
  if (obj?.op !== 'query_result' || obj.request_id === undefined || obj.request_id === null) return null;
  return String(obj.request_id);
}

/** The query with its `request_id` set; a text that is not JSON is sent unchanged. */
export function withRequestId(text: string, requestId: string): string {
  const obj = jsonObject(text.trim());
  return obj ? JSON.stringify({ ...obj, request_id: requestId }) : text;
}

export function isRunFailure(text: string): boolean {
  return RUN_FAILURE_MARKERS.some((m) => text.includes(m));
}

export function formatQuestions(questions: readonly QuestionItem[]): string {
  return questions
    .map((q) => {
      const lines = [`❓ ${q.question}`];
      (q.options ?? []).forEach((o, i) => lines.push(`${i + 1}. ${o.label}`));
      return lines.join('\n');
    })
    .join('\n\n');
}

/** A person's reply as answers: one question takes it whole, several take its parts in order. */
export function parseAnswers(questions: readonly QuestionItem[], reply: string): Record<string, string[]> {
  if (questions.length === 1) return { [questions[0].questionId]: [reply] };
  const parts = reply
    .split(/[,，\n]/)
    .map((p) => p.trim())
    .filter((p) => p !== '');
  const answers: Record<string, string[]> = {};
  questions.forEach((q, i) => {
    answers[q.questionId] = [parts[i] ?? ''];
  });
  return answers;
}
