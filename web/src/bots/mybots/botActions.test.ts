import { describe, expect, it, vi } from 'vitest';
import { deleteBot, DELETE_BOT_AND_AGENT, DELETE_BOT_ONLY, type DeleteDeps } from './botActions';

function deps(fail: { bot?: boolean; agent?: boolean; dms?: boolean } = {}) {
  const calls: string[] = [];
  const d: DeleteDeps = {
    cloud: {
      deleteBot: vi.fn(async (id: string) => {
        calls.push(`deleteBot ${id}`);
        if (fail.bot) throw new Error('HTTP 500');
        return { success: true };
      }),
      getDMs: vi.fn(async (uid: string) => {
        calls.push(`getDMs ${uid}`);
        if (fail.dms) throw new Error('x');
        return [];
      }),
    },
    removeAgent: vi.fn(async (id: string) => {
      calls.push(`delete_openclaw_agent ${id}`);
      if (fail.agent) throw 'agent busy';
    }),
    setDMChannels: vi.fn(() => calls.push('setDMChannels')),
  };
  return { d, calls };
}

describe('the delete chooser', () => {
  it.each([
    ['bot only', DELETE_BOT_ONLY, 'xixi', ['deleteBot 318402667', 'getDMs 100001', 'setDMChannels']],
    ['bot and agent', DELETE_BOT_AND_AGENT, 'openclaw/xixi', ['deleteBot 318402667', 'delete_openclaw_agent xixi', 'getDMs 100001', 'setDMChannels']],
    ['mode 1 without a bound agent', DELETE_BOT_AND_AGENT, null, ['deleteBot 318402667', 'getDMs 100001', 'setDMChannels']],
  ] as const)('%s', async (_name, mode, agent, expected) => {
    const { d, calls } = deps();
    expect(await deleteBot(d, '318402667', mode, agent, '100001')).toBe(true);
    expect(calls).toEqual(expected);
  });

  it('a failed cloud delete changes nothing else', async () => {
    const { d, calls } = deps({ bot: true });
    expect(await deleteBot(d, '318402667', DELETE_BOT_AND_AGENT, 'xixi', '100001')).toBe(false);
    expect(calls).toEqual(['deleteBot 318402667']);
  });

  it('a failed agent delete or DM reload is only logged', async () => {
    const { d, calls } = deps({ agent: true, dms: true });
    expect(await deleteBot(d, '318402667', DELETE_BOT_AND_AGENT, 'xixi', '100001')).toBe(true);
    expect(calls).toEqual(['deleteBot 318402667', 'delete_openclaw_agent xixi', 'getDMs 100001']);
  });
});
