// Start-up calls that may hang are raced against a timer; losing the race counts as a failure.

export class TimeoutError extends Error {
  constructor(readonly label: string, readonly ms: number) {
    super(`${label} timed out after ${ms} ms`);
  }
}

export function raceTimeout<T>(promise: Promise<T>, ms: number, label: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new TimeoutError(label, ms)), ms);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

export const TOKEN_TIMEOUT_MS = 3000;
export const PROVIDER_TIMEOUT_MS = 5000;
export const VERSION_TIMEOUT_MS = 5000;

/** What `get_openclaw_token` answers when there is none. */
export const NO_TOKEN = '(未检测到)';

export function isGatewayToken(answer: unknown): answer is string {
  return typeof answer === 'string' && answer !== '' && answer !== NO_TOKEN;
}
