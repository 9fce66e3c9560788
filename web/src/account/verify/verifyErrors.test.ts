import { describe, expect, it } from 'vitest';
import { readVerifyFailure, VERIFY_TIMEOUT_TEXT, VERIFY_TOO_MANY_TEXT } from './verifyErrors';

describe('readVerifyFailure', () => {
  it.each([
    ['验证已超时', { kind: 'expired', text: VERIFY_TIMEOUT_TEXT }],
    ['验证码已过期', { kind: 'expired', text: VERIFY_TIMEOUT_TEXT }],
    ['验证已作废', { kind: 'tooMany', text: VERIFY_TOO_MANY_TEXT }],
    ['尝试次数过多', { kind: 'tooMany', text: VERIFY_TOO_MANY_TEXT }],
    ['验证码错误，剩余0次', { kind: 'tooMany', text: VERIFY_TOO_MANY_TEXT }],
    ['验证码错误，剩余 2 次机会', { kind: 'retry', text: '验证码错误，剩余 2 次机会', remaining: 2 }],
    ['验证码错误', { kind: 'retry', text: '验证码错误' }],
  ])('%s', (message, expected) => {
    expect(readVerifyFailure(message)).toEqual(expected);
  });
});
