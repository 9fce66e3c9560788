import { describe, expect, it, vi } from 'vitest';
import { avatarPathOf, createBotWithAgent, type CreateAgents, type CreateBotInput, type CreateCloud } from './createBot';

const input: CreateBotInput = {
  userId: '100001',
  name: '文案助手',
  agentId: 'wenanzhushou',
  avatarUrl: 'http://127.0.0.1:18800/avatars/bot_templates/writer.png',
  soul: '你擅长写作。',
  identityContent: '- **Name:** 文案助手\n\n你擅长写作。',
  machineHash: 'hash-1',
  deviceName: '我的电脑',
  knowledgeCode: 'office',
};

function fakes(over: { cloud?: Partial<CreateCloud>; agents?: Partial<CreateAgents> } = {}) {
  const order: string[] = [];
  const cloud = {
    createBot: vi.fn(async () => (order.push('createBot'), { bot_id: '123456789', name: '文案助手' })),
    getKnowledgeDocs: vi.fn(async () => (order.push('docs'), [{ code: 'summary', content: '# 总结' }, { code: '', content: 'x' }, { code: 'empty', content: '' }])),
    bindOpenClawAgent: vi.fn(async () => (order.push('bind'), { bound: true })),
    ...over.cloud,
  } as unknown as CreateCloud & Record<string, ReturnType<typeof vi.fn>>;
  const agents = {
    register: vi.fn(async () => (order.push('register'), 'wenanzhushou')),
    writeSkill: vi.fn(async () => (order.push('skill'), 'ok')),
    ...over.agents,
  } as unknown as CreateAgents & Record<string, ReturnType<typeof vi.fn>>;
  return { cloud, agents, order };
}

describe('createBotWithAgent', () => {
  it('creates the cloud bot, the agent, its skills, then the binding', async () => {
    const { cloud, agents, order } = fakes();
    const result = await createBotWithAgent(cloud, agents, input);
    expect(result).toEqual({ bot: { bot_id: '123456789', name: '文案助手' }, localFailed: false });
    expect(order).toEqual(['createBot', 'register', 'docs', 'skill', 'bind']);
    expect(cloud.createBot).toHaveBeenCalledWith(
      expect.objectContaining({ avatar_url: '/avatars/bot_templates/writer.png', knowledge_category: 'office', machine_hash: 'hash-1' }),
    );
    expect(agents.writeSkill).toHaveBeenCalledWith('wenanzhushou', 'summary', '# 总结');
    expect(cloud.bindOpenClawAgent).toHaveBeenCalledWith({
      agent_id: 'openclaw/wenanzhushou',
      bot_id: '123456789',
      uid: '100001',
      machine_hash: 'hash-1',
      device_name: '我的电脑',
    });
  });

  it('a failed cloud bot stops everything', async () => {
    const { cloud, agents, order } = fakes({ cloud: { createBot: vi.fn(async () => Promise.reject(new Error('名称重复'))) } });
    await expect(createBotWithAgent(cloud, agents, input)).rejects.toThrow('名称重复');
    expect(order).toEqual([]);
  });

  it('a failed registration or binding still goes on, and is reported', async () => {
    const noAgent = fakes({ agents: { register: vi.fn(async () => Promise.reject('openclaw not found')) } });
    const r1 = await createBotWithAgent(noAgent.cloud, noAgent.agents, { ...input, knowledgeCode: undefined });
    expect(r1.localFailed).toBe(true);
    expect(noAgent.order).toEqual(['createBot', 'bind']);

    const noBind = fakes({ cloud: { bindOpenClawAgent: vi.fn(async () => Promise.reject(new Error('HTTP 500'))) } });
    expect((await createBotWithAgent(noBind.cloud, noBind.agents, input)).localFailed).toBe(true);
  });

  it('a failed skill or doc fetch is only logged', async () => {
    const { cloud, agents } = fakes({
      agents: { writeSkill: vi.fn(async () => Promise.reject('disk full')) },
    });
    expect((await createBotWithAgent(cloud, agents, input)).localFailed).toBe(false);
    const noDocs = fakes({ cloud: { getKnowledgeDocs: vi.fn(async () => Promise.reject(new Error('x'))) } });
    expect((await createBotWithAgent(noDocs.cloud, noDocs.agents, input)).localFailed).toBe(false);
    expect(noDocs.agents.writeSkill).not.toHaveBeenCalled();
  });
});

it('reduces absolute avatar addresses to their path', () => {
  expect(avatarPathOf('https://x.test/a/b.png?x=1')).toBe('/a/b.png');
  expect(avatarPathOf('/a.png')).toBe('/a.png');
  expect(avatarPathOf('data:image/png;base64,AA')).toBe('data:image/png;base64,AA');
});
