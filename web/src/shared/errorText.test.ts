import { describe, expect, it } from 'vitest';
import { errorText } from './errorText';

describe('errorText', () => {
  it.each([
    [new Error('账号或密码错误'), '账号或密码错误'],
    ['命令失败', '命令失败'],
    [{ message: '云端拒绝' }, '云端拒绝'],
    [new Error(''), '兜底'],
    ['  ', '兜底'],
    [null, '兜底'],
    [{ message: 42 }, '兜底'],
  ])('with a fallback: %j → %s', (error, text) => {
    expect(errorText(error, '兜底')).toBe(text);
  });

  it.each([
    [new Error('boom'), 'boom'],
    ['not connected', 'not connected'],
    ['', ''],
    [new Error(''), ''],
    [42, '42'],
    [null, 'null'],
  ])('without one: %j → %j', (error, text) => {
    expect(errorText(error)).toBe(text);
  });
});
