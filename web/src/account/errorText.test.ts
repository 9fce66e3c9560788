import { describe, expect, it } from 'vitest';
import { errorText } from './errorText';

describe('errorText', () => {
  it.each([
    [new Error('账号或密码错误'), '账号或密码错误'],
    ['命令失败', '命令失败'],
    [new Error(''), '兜底'],
    ['  ', '兜底'],
    [null, '兜底'],
    [{ message: 42 }, '兜底'],
  ])('%j → %s', (error, text) => {
    expect(errorText(error, '兜底')).toBe(text);
  });
});
