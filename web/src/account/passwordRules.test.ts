import { describe, expect, it } from 'vitest';
import { checkPasswordRules } from './passwordRules';

describe('checkPasswordRules', () => {
  it.each([
    ['abcde', '密码长度至少6位'],
    ['', '密码长度至少6位'],
    ['a'.repeat(21), '密码长度不能超过20位'],
    ['1'.repeat(21), '密码长度不能超过20位'],
    ['111111', '密码不能为重复的数字'],
    ['00000000', '密码不能为重复的数字'],
    ['123456', '密码不能为连续的数字'],
    ['654321', '密码不能为连续的数字'],
    ['3456789', '密码不能为连续的数字'],
  ])('%j is refused with %s', (password, text) => {
    expect(checkPasswordRules(password)).toBe(text);
  });

  it.each([
    '123457',
    '654320',
    'abcdef',
    'aaaaaa',
    'abc123',
    '12345a',
    'a'.repeat(20),
    '112233',
  ])('%j passes', (password) => {
    expect(checkPasswordRules(password)).toBeNull();
  });
});
