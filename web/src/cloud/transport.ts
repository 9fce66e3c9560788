// How cloud requests leave the page: the web view's own fetch, except on Windows,
// where the native half carries them (`tidaro_fetch`).
import { invoke } from '../native';
import { isWindowsPlatform } from './platform';

interface TidaroHttpRequest {
  method: string;
  url: string;
  headers: [string, string][];
  body: number[] | null;
}

interface TidaroHttpResponse {
  status: number;
  status_text: string;
  headers: [string, string][];
  url?: string;
  body: number[];
}

const NULL_BODY_STATUSES = new Set([101, 204, 205, 304]);

/** A fetch performed by the native half. The body of any kind is serialised by the platform's Request. */
export async function hostFetch(url: string, init: RequestInit = {}): Promise<Response> {
  const request = new Request(url, init);
  const hasBody = init.body !== undefined && init.body !== null;
  const req: TidaroHttpRequest = {
    method: request.method || 'GET',
    url: request.url,
    headers: [...request.headers.entries()],
    body: hasBody ? Array.from(new Uint8Array(await request.arrayBuffer())) : null,
  };
  const res = await invoke<TidaroHttpResponse>('tidaro_fetch', { req });
  const body = NULL_BODY_STATUSES.has(res.status) ? null : new Uint8Array(res.body ?? []);
  const headers = new Headers();
  for (const [name, value] of res.headers ?? []) headers.append(name, value);
  return new Response(body, { status: res.status, statusText: res.status_text, headers });
}

export async function cloudFetch(url: string, init?: RequestInit): Promise<Response> {
  return (await isWindowsPlatform()) ? hostFetch(url, init) : fetch(url, init);
}
