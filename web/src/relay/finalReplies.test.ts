import { describe, expect, it } from 'vitest';
import { isRepeatedFinalReply, type LastReplies } from './finalReplies';

describe('isRepeatedFinalReply', () => {
  it.each([
    ['the same final text within 5 s', ['k', 'hi', true, 4_999], true],
    ['the same final text 5 s later', ['k', 'hi', true, 5_000], false],
    ['another text', ['k', 'other', true, 100], false],
    ['another session', ['k2', 'hi', true, 100], false],
    ['a delta with the same text', ['k', 'hi', false, 100], false],
    ['no session key', [undefined, 'hi', true, 100], false],
  ] as [string, [string | undefined, string, boolean, number], boolean][])('%s', (_name, [key, text, isFinal, at], repeated) => {
    const last: LastReplies = new Map();
    expect(isRepeatedFinalReply(last, 'k', 'hi', true, 0)).toBe(false);
    expect(isRepeatedFinalReply(last, key, text, isFinal, at)).toBe(repeated);
  });

  it('a one-chunk reply is kept: its delta records nothing', () => {
    const last: LastReplies = new Map();
    expect(isRepeatedFinalReply(last, 'k', 'once', false, 0)).toBe(false);
    expect(isRepeatedFinalReply(last, 'k', 'once', true, 1)).toBe(false);
  });
});
