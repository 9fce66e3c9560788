// How a failed device verification reads: the session is over (time-out or too many attempts),
// a count of attempts left, or a plain message.

export const VERIFY_TIMEOUT_TEXT = '验证超时，请重新登录';
export const VERIFY_TOO_MANY_TEXT = '验证尝试次数过多，请重新登录';

export type VerifyFailure =
  | { kind: 'expired'; text: string }
  | { kind: 'tooMany'; text: string }
  | { kind: 'retry'; text: string; remaining?: number };

export function readVerifyFailure(message: string): VerifyFailure {
  if (message.includes('超时') || message.includes('过期')) return { kind: 'expired', text: VERIFY_TIMEOUT_TEXT };
  if (message.includes('作废') || message.includes('次数过多')) return { kind: 'tooMany', text: VERIFY_TOO_MANY_TEXT };
  if (message.includes('剩余')) {
    const after = message.slice(message.indexOf('剩余'));
    const match = /(-?\d+)\s*次/.exec(after) ?? /(-?\d+)\s*次/.exec(message);
    if (match) {
      const remaining = Number(match[1]);
      if (remaining <= 0) return { kind: 'tooMany', text: VERIFY_TOO_MANY_TEXT };
      return { kind: 'retry', text: message, remaining };
    }
  }
  return { kind: 'retry', text: message };
}
