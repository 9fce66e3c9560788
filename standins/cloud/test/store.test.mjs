import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Store } from '../store.mjs';

test('message ids are never handed out twice, across channels, whoever chose them', () => {
  const store = new Store();
  // A generator that repeats itself, as the second-plus-six-digits ids do within a busy second.
  const draws = ['1700000000000001', '1700000000000001', '1700000000000001', '1700000000000002', '1700000000000003'];
  store.messageIdSource = () => draws.shift();
  const ids = [
    store.addMessage('c1', { sender_id: 'u1', content: 'a' }).id,
    store.addMessage('c1', { sender_id: 'u1', content: 'b' }).id,
    store.addMessage('c2', { sender_id: 'u1', content: 'c', id: '1700000000000001' }).id,
    store.addMessage('c2', { sender_id: 'u1', content: 'd', id: 'client-7' }).id,
  ];
  assert.deepEqual(ids, ['1700000000000001', '1700000000000002', '1700000000000003', 'client-7']);
});
