// The one way the page turns a failure into text: a rejected native command (a plain string), an
// Error or error-like object from the cloud client, or anything else.

function messageOf(error: unknown): string | undefined {
  if (error === null || typeof error !== 'object') return undefined;
  const message = (error as { message?: unknown }).message;
  return typeof message === 'string' ? message : undefined;
}

/**
 * A string as it is, else the error's `message`. When that is missing or blank: `fallback` when
 * one is given (the text a form shows instead), else what there was (for a value that is neither,
 * its `String` form).
 */
export function errorText(error: unknown, fallback?: string): string {
  const text = typeof error === 'string' ? error : messageOf(error);
  if (text !== undefined && text.trim() !== '') return text;
  if (fallback !== undefined) return fallback;
  return text ?? String(error);
}
