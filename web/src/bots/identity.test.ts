import { describe, expect, it } from 'vitest';
import { agentIdFromName, agentIdInput, buildIdentityContent, identityNameOf, isValidAgentId } from './identity';

describe('agentIdFromName', () => {
  it.each([
    ['', ''],
    ['汐汐助手', 'xixizhushou'],
    ['绿色小助手', 'lvsexiaozhushou'],
    ['Bot 2号', 'bot2hao'],
    ['翻译官！ A_b-c', 'fanyiguana_b-c'],
  ])('%s → %s', (name, id) => expect(agentIdFromName(name)).toBe(id));
});

describe('the agent id rule', () => {
  it.each([
    ['a', true],
    ['9_x-y', true],
    ['A'.repeat(64), true],
    ['a'.repeat(65), false],
    ['_a', false],
    ['-a', false],
    ['', false],
  ])('%s valid: %s', (id, ok) => expect(isValidAgentId(id)).toBe(ok));

  it('the field drops everything else while typing', () => expect(agentIdInput('销售 sa-l_es.1!')).toBe('sa-l_es1'));
});

describe('buildIdentityContent', () => {
  it('an empty text gives the three-line file', () => {
    expect(buildIdentityContent('  \n', '小汐')).toBe('# IDENTITY.md - 小汐\n\n- **Name:** 小汐\n');
  });

  it('replaces only the first name line', () => {
    const text = '# IDENTITY.md - 旧\n\n- **Name:** 旧\n\n- **Name:** 第二行\n你是助手。';
    expect(buildIdentityContent(text, '新')).toBe('# IDENTITY.md - 旧\n\n- **Name:** 新\n\n- **Name:** 第二行\n你是助手。');
  });

  it('inserts the name line after a heading and its blank line', () => {
    expect(buildIdentityContent('  # 身份\n\n你是助手。', '小汐')).toBe('  # 身份\n\n- **Name:** 小汐\n你是助手。');
  });

  it('otherwise puts the name line first', () => {
    expect(buildIdentityContent('你是助手。', '小汐')).toBe('- **Name:** 小汐\n\n你是助手。');
    expect(buildIdentityContent('# 身份\n你是助手。', '小汐')).toBe('- **Name:** 小汐\n\n# 身份\n你是助手。');
  });
});

describe('identityNameOf', () => {
  it.each([
    ['# x\n\n- **Name:**  小汐 \n', '小汐'],
    ['- **名字:** 翻译官', '翻译官'],
    ['**Name:** Bob', 'Bob'],
    ['**名字:**阿杰', '阿杰'],
    ['NAME: Shouty', 'Shouty'],
    ['名字: 小周', '小周'],
    ['-**Name:** no space after the dash', ''],
    ['no name here', ''],
  ])('%j → %j', (text, name) => expect(identityNameOf(text)).toBe(name));

  it('takes the forms in their order, not the text order', () => {
    expect(identityNameOf('name: later form\n- **Name:** 首选')).toBe('首选');
  });
});
