import { describe, expect, it } from 'vitest';
import { currentModelLabel, splitModelRef } from './modelRef';

const options = [
  { provider: 'deepseek', model: 'deepseek-chat', name: 'DeepSeek Chat', isDefault: true },
  { provider: 'openrouter', model: 'meta/llama-3', name: 'Llama 3', isDefault: false },
];

describe('model references', () => {
  it('split at the first "/" only', () => {
    expect(splitModelRef('openrouter/meta/llama-3')).toEqual({ provider: 'openrouter', modelId: 'meta/llama-3' });
    expect(splitModelRef('bare')).toEqual({ provider: 'bare', modelId: '' });
  });

  it.each([
    [null, '默认模型（未单独设置）'],
    ['openrouter/meta/llama-3', 'Llama 3'],
    ['other/x', 'other/x'],
  ])('current %s → %s', (current, label) => expect(currentModelLabel(current, options)).toBe(label));
});
