// The answers the stand-in provider can give. A test names one ("401", "400-2013", "long", "hang")
// or spells one out ({status, body, long, delayMs, hang, drop}); `resolveOutcome` turns either into
// {name, status, body, contentType, delayMs, hang, drop}. A body of null means "the endpoint's own
// success body" (the model list, the video task).

/**
 * An error body longer than 150 bytes, mostly three-byte characters behind one ASCII letter: byte
 * 150 and byte 200 both fall inside a character, so a cut that ignores character boundaries shows.
 */
export const LONG_BODY = `E${'上游服务繁忙，请稍后重试。'.repeat(8)}`;

/** The longest prefix of `text` that is at most `maxBytes` bytes of UTF-8 and ends on a character boundary. */
export function utf8Prefix(text, maxBytes) {
  let bytes = 0;
  let out = '';
  for (const ch of text) {
    const n = Buffer.byteLength(ch);
    if (bytes + n > maxBytes) break;
    bytes += n;
    out += ch;
  }
  return out;
}

const json = (v) => JSON.stringify(v);

const PRESETS = {
  ok: { status: 200, body: null },
  200: { status: 200, body: null },
  201: { status: 201, body: null },
  204: { status: 204, body: '' },
  // The video service's complaint about a probe without a prompt: code 2013, no "invalid params".
  '400-2013': { status: 400, body: json({ base_resp: { status_code: 2013, status_msg: '参数错误：缺少必填字段 prompt' } }) },
  // The same complaint in words, without the code.
  '400-invalid-params': { status: 400, body: json({ error: { message: 'invalid params: prompt is required' } }) },
  '400-empty': { status: 400, body: '' },
  // A refusal that is neither of the two above.
  '400-other': { status: 400, body: json({ base_resp: { status_code: 1026, status_msg: '模型不存在或无权访问' } }) },
  401: { status: 401, body: json({ error: { message: 'Incorrect API key provided', type: 'invalid_request_error', code: 'invalid_api_key' } }) },
  403: { status: 403, body: json({ error: { message: '该密钥无权访问此资源', type: 'permission_denied' } }) },
  404: { status: 404, body: json({ error: { message: 'not found', type: 'not_found_error' } }) },
  429: { status: 429, body: json({ error: { message: 'rate limit exceeded', type: 'rate_limit_error' } }) },
  500: { status: 500, body: json({ error: { message: 'internal server error', type: 'server_error' } }) },
  502: { status: 502, body: 'Bad Gateway' },
  503: { status: 503, body: json({ error: { message: 'service unavailable', type: 'overloaded_error' } }) },
  long: { status: 500, body: LONG_BODY },
  'long-400': { status: 400, body: LONG_BODY },
  'long-404': { status: 404, body: LONG_BODY },
  // Accepts the connection and the request, never answers.
  hang: { hang: true },
  // Accepts the connection, reads the request, closes the connection without an answer.
  drop: { drop: true },
};

export const OUTCOME_NAMES = Object.keys(PRESETS);

export class OutcomeError extends Error {}

function contentTypeOf(body) {
  if (body === null || body === '') return null;
  return /^[[{]/.test(body) ? 'application/json' : 'text/plain; charset=utf-8';
}

/** A named or spelled-out outcome in its complete form; throws OutcomeError for anything else. */
export function resolveOutcome(spec) {
  if (typeof spec === 'string' || typeof spec === 'number') {
    const name = String(spec);
    const preset = PRESETS[name];
    if (!preset) throw new OutcomeError(`unknown outcome "${name}"; known: ${OUTCOME_NAMES.join(', ')}`);
    return complete({ name, ...preset });
  }
  if (spec === null || typeof spec !== 'object' || Array.isArray(spec)) {
    throw new OutcomeError('an outcome is a name or an object {status, body, long, delayMs, hang, drop}');
  }
  const base = spec.outcome !== undefined ? resolveOutcome(spec.outcome) : { name: 'custom', status: 200, body: null };
  const out = { ...base, name: spec.outcome !== undefined ? base.name : 'custom' };
  if (spec.status !== undefined) {
    if (!Number.isInteger(spec.status) || spec.status < 100 || spec.status > 599) throw new OutcomeError(`invalid status ${spec.status}`);
    out.status = spec.status;
    if (spec.outcome === undefined && spec.body === undefined && !spec.long) {
      out.body = spec.status >= 200 && spec.status < 300 ? null : json({ error: { message: `status ${spec.status}` } });
    }
  }
  if (spec.long) out.body = LONG_BODY;
  else if (spec.body !== undefined) out.body = typeof spec.body === 'string' ? spec.body : json(spec.body);
  if (spec.delayMs !== undefined) {
    if (!(Number(spec.delayMs) >= 0)) throw new OutcomeError(`invalid delayMs ${spec.delayMs}`);
    out.delayMs = Number(spec.delayMs);
  }
  if (spec.hang !== undefined) out.hang = spec.hang === true;
  if (spec.drop !== undefined) out.drop = spec.drop === true;
  return complete(out);
}

function complete(o) {
  const body = o.body === undefined ? null : o.body;
  return {
    name: o.name,
    status: o.status ?? 200,
    body,
    contentType: contentTypeOf(body),
    delayMs: o.delayMs ?? 0,
    hang: o.hang === true,
    drop: o.drop === true,
  };
}
