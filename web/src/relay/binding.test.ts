import { describe, expect, it } from 'vitest';
import type { AgentBinding } from '../cloud';
import { checkBinding } from './binding';

const local = (id: string) => id === 'local-bot';

describe('checkBinding', () => {
  it.each([
    ['this device', { bound: true, agent_id: 'openclaw/a', device_id: 'H' }, 'other-bot', 'H', { ok: true, agentId: 'openclaw/a' }],
    ['another device', { bound: true, agent_id: 'a', device_id: 'X' }, 'local-bot', 'H', { ok: false, reason: 'remote' }],
    ['a device but no machine hash here', { bound: true, agent_id: 'a', device_id: 'H' }, 'local-bot', '', { ok: false, reason: 'remote' }],
    ['no device, bot hosted here', { bound: true, agent_id: 'a', device_id: '' }, 'local-bot', '', { ok: true, agentId: 'a' }],
    ['no device, bot not hosted here', { bound: true, agent_id: 'a' }, 'other-bot', 'H', { ok: false, reason: 'unlisted' }],
    ['not bound', { bound: false, agent_id: 'a', device_id: 'H' }, 'local-bot', 'H', { ok: false, reason: 'unbound' }],
    ['no agent', { bound: true, agent_id: '', device_id: 'H' }, 'local-bot', 'H', { ok: false, reason: 'unbound' }],
    ['no binding at all', null, 'local-bot', 'H', { ok: false, reason: 'unbound' }],
  ])('%s', (_n, binding, bot, hash, verdict) => {
    expect(checkBinding(binding as AgentBinding | null, bot, hash, local)).toEqual(verdict);
  });
});
