import { describe, expect, it, vi } from 'vitest';
import { keptMachineHash } from './keptMachineHash';

describe('the machine hash kept for the relay', () => {
  it('asks the command once for every later caller, and again after an empty answer or a failure', async () => {
    const answers = ['', 'hash-A', 'hash-B'];
    const ask = vi.fn(async () => answers.shift()!);
    const hash = keptMachineHash(ask);
    expect(await hash()).toBe(''); // the command failed: not kept
    const [a, b] = await Promise.all([hash(), hash()]);
    expect([a, b]).toEqual(['hash-A', 'hash-A']);
    expect(await hash()).toBe('hash-A');
    expect(ask).toHaveBeenCalledTimes(2);

    const failing = vi.fn().mockRejectedValueOnce(new Error('gone')).mockResolvedValue('hash-C');
    const again = keptMachineHash(failing);
    await expect(again()).rejects.toThrow('gone');
    expect(await again()).toBe('hash-C');
    expect(await again()).toBe('hash-C');
    expect(failing).toHaveBeenCalledTimes(2);
  });
});
