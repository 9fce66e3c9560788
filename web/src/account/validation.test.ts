import { describe, expect, it } from 'vitest';
import { digitsOnly, loginTypeOf, PHONE_PATTERN } from './validation';

describe('loginTypeOf', () => {
  it.each([
    ['someone@example.com', 'email'],
    ['13812345678', 'phone'],
    ['10012345678', 'phone'],
    ['1381234567', 'id'],
    ['23812345678', 'id'],
    ['a1b2c3', 'id'],
  ])('%s logs in as %s', (account, type) => {
    expect(loginTypeOf(account)).toBe(type);
  });
});

describe('PHONE_PATTERN', () => {
  it.each([
    ['13812345678', true],
    ['19912345678', true],
    ['12812345678', false],
    ['1381234567', false],
    ['138123456789', false],
  ])('%s → %s', (phone, ok) => {
    expect(PHONE_PATTERN.test(phone)).toBe(ok);
  });
});

describe('digitsOnly', () => {
  it.each([
    ['12a3-4', 6, '1234'],
    ['1234567', 6, '123456'],
    ['abc', 6, ''],
  ])('%s (max %i) → %s', (text, max, out) => {
    expect(digitsOnly(text, max)).toBe(out);
  });
});
