// What the stand-in provider serves: which request is a model list and which a video probe, the
// key a request carries and in which style, and the success bodies of both endpoints.

/**
 * The endpoint a request is for. The model list answers GET on any path ending in "/models" (the
 * application appends "/models" to whatever base URL it is given); the video probe answers POST on
 * any path ending in "/v2/video_generation". Answers {kind, allowed} or null for other paths.
 */
export function endpointOf(method, pathname) {
  if (pathname === '/models' || pathname.endsWith('/models')) return { kind: 'models', allowed: method === 'GET' };
  if (pathname.endsWith('/v2/video_generation')) return { kind: 'video', allowed: method === 'POST' };
  return null;
}

/**
 * The key of a request: "x-api-key" (Anthropic style, with its "anthropic-version") when that header
 * is present, else the text after "Bearer " in "Authorization". `key` is null when neither is there.
 */
export function credentialsOf(headers) {
  if (headers['x-api-key'] !== undefined) {
    return { style: 'x-api-key', key: String(headers['x-api-key']), anthropicVersion: headers['anthropic-version'] ?? null };
  }
  const auth = headers.authorization;
  if (typeof auth === 'string' && /^Bearer /i.test(auth)) return { style: 'bearer', key: auth.slice(7), anthropicVersion: null };
  return { style: null, key: null, anthropicVersion: null };
}

/**
 * The stand-in's own checks when no test has chosen the answer: a key must be present and not
 * empty, and the Anthropic style needs its version header. Answers an outcome spec or null (pass).
 */
export function builtInRefusal(kind, creds) {
  if (creds.key === null || creds.key.trim() === '') {
    return { status: 401, body: { error: { message: 'missing API key', type: 'authentication_error' } } };
  }
  if (kind === 'models' && creds.style === 'x-api-key' && !creds.anthropicVersion) {
    return { status: 400, body: { type: 'error', error: { type: 'invalid_request_error', message: 'anthropic-version: header is required' } } };
  }
  return null;
}

export const DEFAULT_MODEL_IDS = ['standin-chat', 'standin-reasoner'];

/** The success body of an endpoint, shaped after the style the request used. */
export function successBody(kind, creds, { modelIds = DEFAULT_MODEL_IDS, requestJson = null, sequence = 0 } = {}) {
  if (kind === 'video') {
    return {
      task_id: `standin-task-${sequence}`,
      model: typeof requestJson?.model === 'string' ? requestJson.model : null,
      base_resp: { status_code: 0, status_msg: 'success' },
    };
  }
  if (creds.style === 'x-api-key') {
    const data = modelIds.map((id) => ({ type: 'model', id, display_name: id, created_at: '2026-01-01T00:00:00Z' }));
    return { data, has_more: false, first_id: data[0]?.id ?? null, last_id: data.at(-1)?.id ?? null };
  }
  return { object: 'list', data: modelIds.map((id) => ({ id, object: 'model', created: 1767225600, owned_by: 'standin' })) };
}
