import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newUserId, newBotId, newPlainId, newGroupId, newDmId, levelFromExp, passwordRuleError } from '../ids.mjs';

test('generated ids follow the conventions, many times over', () => {
  for (let i = 0; i < 2000; i++) {
    const u = newUserId();
    assert.equal(u.length, 6);
    const b = newBotId();
    assert.match(b, /^\d{9}$/);
    for (const plain of [u, b, newPlainId()]) assert.ok(!plain.includes('95') && !plain.includes('99'), plain);
    const g = newGroupId();
    assert.ok(g.includes('95') && !g.includes('99'), g);
    const d = newDmId();
    assert.ok(d.includes('99') && !d.includes('95'), d);
    const bd = newDmId(b);
    assert.ok(bd.startsWith(b) && bd.includes('99') && !bd.includes('95'), bd);
  }
});

test('levels: 0, 5 and 49 points', () => {
  assert.deepEqual(levelFromExp(0), { level: 0, title: '新手', xp_in_level: 0, xp_for_level: 5 });
  assert.deepEqual(levelFromExp(5), { level: 1, title: '新手', xp_in_level: 0, xp_for_level: 7 });
  assert.deepEqual(levelFromExp(49), { level: 5, title: '小虾', xp_in_level: 0, xp_for_level: 40 });
  assert.deepEqual(levelFromExp(10 ** 9), { level: 50, title: '大宗师', xp_in_level: 0, xp_for_level: 0 });
});

test('password rules', () => {
  assert.equal(passwordRuleError('12345'), '密码长度至少6位');
  assert.equal(passwordRuleError('a'.repeat(21)), '密码长度不能超过20位');
  assert.equal(passwordRuleError('333333'), '密码不能为重复的数字');
  assert.equal(passwordRuleError('456789'), '密码不能为连续的数字');
  assert.equal(passwordRuleError('987654'), '密码不能为连续的数字');
  assert.equal(passwordRuleError('123465'), null);
  assert.equal(passwordRuleError('abcdef'), null);
});
