// Small builders for the request options of the endpoint methods.

export interface CloudRequestInit {
  method?: string;
  headers?: Record<string, string>;
  /** A JSON text. */
  body?: string;
}

const withBody = (method: string, body?: unknown): CloudRequestInit =>
  body === undefined ? { method } : { method, body: JSON.stringify(body) };

export const post = (body?: unknown) => withBody('POST', body);
export const put = (body?: unknown) => withBody('PUT', body);
export const del = (): CloudRequestInit => ({ method: 'DELETE' });

/** Encodes one value for a path segment or a query. */
export const enc = (value: string | number) => encodeURIComponent(String(value));

/** A query string of the given pairs, leaving out those whose value is undefined or empty. */
export function query(params: Record<string, string | number | undefined | null>): string {
  const parts = Object.entries(params)
    .filter(([, v]) => v !== undefined && v !== null && v !== '')
    .map(([k, v]) => `${k}=${enc(v as string | number)}`);
  return parts.length ? `?${parts.join('&')}` : '';
}

/** A path whose interpolated values are each encoded as one segment. */
export function path(strings: TemplateStringsArray, ...values: (string | number)[]): string {
  return strings.reduce((out, part, i) => out + part + (i < values.length ? enc(values[i]) : ''), '');
}
