import { describe, expect, it } from 'vitest';
import {
  dmBotIdPrefix,
  hasBotIdLength,
  hasUserIdLength,
  isBotId,
  isDmId,
  isGroupId,
  isLogisticsAccount,
  isSystemSender,
} from './ids';

describe('cloud id conventions', () => {
  it.each([
    ['a group id', 'g-95-1', { group: true, dm: false }],
    ['a direct message id', '10000000199a', { group: false, dm: true }],
    ['an id with both marks', '9599', { group: true, dm: true }],
    ['a community channel', 'ch-1', { group: false, dm: false }],
  ])('%s', (_name, id, kinds) => {
    expect({ group: isGroupId(id), dm: isDmId(id) }).toEqual(kinds);
  });

  it.each([
    ['nine digits', '100000001', true, true],
    ['nine characters, not all digits', 'b00000001', false, true],
    ['eight digits', '10000000', false, false],
    ['ten digits', '1000000010', false, false],
  ])('bot id: %s', (_name, id, strict, length) => {
    expect([isBotId(id), hasBotIdLength(id)]).toEqual([strict, length]);
  });

  it.each([
    ['u00001', true],
    ['100000001', false],
    ['', false],
  ])('user id length of %j', (id, user) => expect(hasUserIdLength(id)).toBe(user));

  it.each([
    ['10000000199abc', '100000001'],
    ['100000001', '100000001'],
    ['d99', null],
  ])('the bot id %j may begin with', (dmId, prefix) => expect(dmBotIdPrefix(dmId)).toBe(prefix));

  it('names the system accounts', () => {
    expect([isSystemSender('000000'), isSystemSender('000031')]).toEqual([true, false]);
    expect([isLogisticsAccount('000031'), isLogisticsAccount('000000')]).toEqual([true, false]);
  });
});
