import { describe, expect, it, vi } from 'vitest';
import { CloudAnswers, MAX_AGE_MS, REFRESH_AFTER_MS } from './cloudAnswers';

function setup() {
  let t = 1_000_000;
  let version = 0;
  const cloud = {
    getChannelMembers: vi.fn(async (id: string) => [{ member_id: `${id}-m` }]),
    getAllBots: vi.fn(async () => [{ bot_id: '100000001', name: 'B' }]),
    getBotAgentBinding: vi.fn(async () => ({ bound: true, agent_id: 'openclaw/main' })),
  };
  const answers = new CloudAnswers(cloud as never, () => version, () => t);
  return {
    cloud,
    answers,
    advance: (ms: number) => (t += ms),
    raiseMembersVersion: () => (version += 1),
  };
}

describe('kept cloud answers', () => {
  it('asks once for callers within the validity, and shares a request in flight', async () => {
    const { cloud, answers, advance } = setup();
    const [a, b] = await Promise.all([answers.getChannelMembers('c1'), answers.getChannelMembers('c1')]);
    expect(a).toBe(b);
    advance(REFRESH_AFTER_MS - 1);
    await answers.getChannelMembers('c1');
    await answers.getChannelMembers('c2');
    expect(cloud.getChannelMembers.mock.calls).toEqual([['c1'], ['c2']]);
    advance(MAX_AGE_MS - REFRESH_AFTER_MS + 1);
    await answers.getChannelMembers('c1');
    expect(cloud.getChannelMembers).toHaveBeenCalledTimes(3);
  });

  it('hands out an ageing answer while a fresh one is asked behind it, and waits once it is too old', async () => {
    const { cloud, answers, advance } = setup();
    let n = 0;
    cloud.getBotAgentBinding.mockImplementation(async () => ({ bound: true, agent_id: `openclaw/a${++n}` }));
    const agent = async () => (await answers.getBotAgentBinding('100000001')).agent_id;
    expect(await agent()).toBe('openclaw/a1');
    advance(REFRESH_AFTER_MS);
    // Old enough to refresh: the kept answer still serves, once, with one request behind it.
    expect(await Promise.all([agent(), agent()])).toEqual(['openclaw/a1', 'openclaw/a1']);
    expect(cloud.getBotAgentBinding).toHaveBeenCalledTimes(2);
    expect(await agent()).toBe('openclaw/a2');
    // A failed refresh keeps the kept answer until its age runs out, then the caller waits.
    advance(REFRESH_AFTER_MS);
    cloud.getBotAgentBinding.mockRejectedValueOnce(new Error('down'));
    expect(await agent()).toBe('openclaw/a2');
    await Promise.resolve();
    expect(await agent()).toBe('openclaw/a2');
    advance(REFRESH_AFTER_MS);
    expect(await agent()).toBe('openclaw/a3');
  });

  it('does not keep a refresh asked before the cloud announced a change', async () => {
    const { cloud, answers, advance } = setup();
    await answers.getChannelMembers('c1');
    advance(REFRESH_AFTER_MS);
    let arrive!: (v: { member_id: string }[]) => void;
    cloud.getChannelMembers.mockImplementationOnce(() => new Promise((r) => (arrive = r)));
    await answers.getChannelMembers('c1');
    answers.noteSocketMessage({ type: 'member_joined' });
    const fresh = answers.getChannelMembers('c1');
    arrive([{ member_id: 'before-the-change' }]);
    expect(await fresh).toEqual([{ member_id: 'c1-m' }]);
    expect(await answers.getChannelMembers('c1')).toEqual([{ member_id: 'c1-m' }]);
    expect(cloud.getChannelMembers).toHaveBeenCalledTimes(3);
  });

  it.each([
    ['member_joined', { type: 'member_joined' }, [2, 1, 1]],
    ['community_changed', { type: 'community_changed' }, [2, 1, 1]],
    ['new_bot', { type: 'new_bot' }, [1, 2, 2]],
    ['bot_updated', { type: 'bot_updated' }, [1, 2, 2]],
    ['bot_deleted', { type: 'bot_deleted' }, [1, 2, 2]],
    ['a chat message', { channel_id: 'c1', sender_id: 'u', content: 'x' }, [1, 1, 1]],
  ])('forgets what %s may change', async (_name, message, calls) => {
    const { cloud, answers } = setup();
    const askAll = () =>
      Promise.all([answers.getChannelMembers('c1'), answers.getAllBots('u1'), answers.getBotAgentBinding('100000001')]);
    await askAll();
    answers.noteSocketMessage(message);
    await askAll();
    expect([
      cloud.getChannelMembers.mock.calls.length,
      cloud.getAllBots.mock.calls.length,
      cloud.getBotAgentBinding.mock.calls.length,
    ]).toEqual(calls);
  });

  it('asks again after the member list was told to reload, after a socket open, and after a failure', async () => {
    const { cloud, answers, raiseMembersVersion } = setup();
    await answers.getChannelMembers('c1');
    raiseMembersVersion();
    await answers.getChannelMembers('c1');
    expect(cloud.getChannelMembers).toHaveBeenCalledTimes(2);

    await answers.getBotAgentBinding('100000001');
    answers.forgetAll();
    await answers.getBotAgentBinding('100000001');
    expect(cloud.getBotAgentBinding).toHaveBeenCalledTimes(2);

    cloud.getAllBots.mockRejectedValueOnce(new Error('down'));
    await expect(answers.getAllBots('u1')).rejects.toThrow('down');
    await expect(answers.getAllBots('u1')).resolves.toHaveLength(1);
    expect(cloud.getAllBots).toHaveBeenCalledTimes(2);
  });
});
