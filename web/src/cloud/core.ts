// The one request path to the cloud REST API: headers, bearer token, time-out,
// error texts and the reaction to an expired session (HTTP 401).
import { cloudBaseUrl } from './serviceUrls';
import type { CloudRequestInit } from './requestInit';
import { cloudFetch } from './transport';

export const REQUEST_TIMEOUT_MS = 30_000;
/** A burst of 401 answers calls the callback once, then at most once in this period. */
export const UNAUTHORIZED_CALLBACK_INTERVAL_MS = 60_000;

const BODY_METHODS = new Set(['POST', 'PUT', 'PATCH']);
// eslint-disable-next-line no-control-regex -- control characters are what it looks for
const CONTROL_CHARS = /[\u0000-\u001f\u007f]/;

/** A failed call; its message is what the screens show. */
export class CloudRequestError extends Error {
  constructor(
    message: string,
    readonly status: number,
    options?: ErrorOptions,
  ) {
    super(message, options);
  }
}

/** What a call that got no answer at all (service down, network gone, time-out) says to the user. */
export const NO_ANSWER_TEXT = '无法连接服务器，请检查网络连接';

/** A call that got no answer: status 0, the web engine's own failure kept as the cause. */
export class CloudNoAnswerError extends CloudRequestError {
  constructor(cause: unknown) {
    super(NO_ANSWER_TEXT, 0, { cause });
  }
}

export function isNoAnswer(error: unknown): error is CloudNoAnswerError {
  return error instanceof CloudNoAnswerError;
}

/**
 * The transport's fetch, with a failure to get any answer turned into `CloudNoAnswerError`
 * (the web engine's own texts, such as "Load failed", are not for the user).
 */
export async function fetchOrNoAnswer(url: string, init: RequestInit, what: string): Promise<Response> {
  try {
    return await cloudFetch(url, init);
  } catch (e) {
    const timedOut = init.signal?.aborted === true;
    console.warn(`[API] no answer for ${what}${timedOut ? ' (time-out)' : ''}:`, e);
    throw new CloudNoAnswerError(e);
  }
}

function errorFor(status: number, text: string): CloudRequestError {
  let body: unknown;
  try {
    body = JSON.parse(text);
  } catch {
    return new CloudRequestError(`Request failed (HTTP ${status})`, status);
  }
  const message = body !== null && typeof body === 'object' ? (body as { message?: unknown }).message : undefined;
  return new CloudRequestError(typeof message === 'string' && message ? message : `HTTP ${status}`, status);
}

export class CloudCore {
  token: string | null = null;
  onUnauthorizedCallback: (() => void) | null = null;
  last401ToastTime = 0;
  tokenAlreadyCleared = false;

  setToken(token: string): void {
    if (CONTROL_CHARS.test(token)) {
      console.warn('[API] refusing a token that holds control characters');
      this.token = null;
    } else {
      this.token = token;
    }
    this.tokenAlreadyCleared = false;
    this.last401ToastTime = 0;
  }

  clearToken(): void {
    this.token = null;
  }

  onUnauthorized(callback: () => void): void {
    this.onUnauthorizedCallback = callback;
  }

  /**
   * One REST call. Resolves with the parsed JSON answer, or with undefined when a
   * 2xx answer has no body.
   */
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- the answer is the service's own JSON; callers narrow it
  async request<T = any>(path: string, init: CloudRequestInit = {}): Promise<T> {
    const method = (init.method ?? 'GET').toUpperCase();
    const headers: Record<string, string> = {};
    if ((init.body !== undefined && init.body !== null) || BODY_METHODS.has(method)) {
      headers['Content-Type'] = 'application/json';
    }
    Object.assign(headers, init.headers);
    const sentToken = this.token;
    if (sentToken) headers.Authorization = `Bearer ${sentToken}`;

    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), REQUEST_TIMEOUT_MS);
    try {
      const response = await fetchOrNoAnswer(
        cloudBaseUrl + path,
        { method, headers, body: init.body, signal: controller.signal },
        path,
      );
      const text = await response.text();
      if (response.ok) return (text.trim() === '' ? undefined : JSON.parse(text)) as T;
      if (response.status === 401) this.handleUnauthorized(path, sentToken);
      throw errorFor(response.status, text);
    } finally {
      clearTimeout(timer);
    }
  }

  private handleUnauthorized(path: string, sentToken: string | null): void {
    if (this.token !== null && sentToken !== this.token) {
      // Answer to a request of an earlier session: the session now in place stays.
      console.warn(`[API] 401 on ${path} for an earlier token, current session kept`);
      return;
    }
    const now = Date.now();
    const first = !this.tokenAlreadyCleared;
    const since = ((now - this.last401ToastTime) / 1000).toFixed(0);
    console.warn(
      `[API] 401 on ${path}${first ? ' ← 首次触发' : ` (距首次 ${since}s)`}${this.tokenAlreadyCleared ? ' [token 已清]' : ''}`,
    );
    if (!this.tokenAlreadyCleared) {
      this.tokenAlreadyCleared = true;
      this.token = null;
    }
    if (first || now - this.last401ToastTime > UNAUTHORIZED_CALLBACK_INTERVAL_MS) {
      this.last401ToastTime = now;
      const callback = this.onUnauthorizedCallback;
      if (callback) setTimeout(callback, 0);
    }
  }
}
