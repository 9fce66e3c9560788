import { afterEach, describe, expect, it, vi } from 'vitest';
import { DeviceIdentity, MACHINE_HASH_KEY, osFrom, type DeviceIdentityEnv } from './identity';

function env(answers: Record<string, () => unknown>, over: Partial<DeviceIdentityEnv> = {}): DeviceIdentityEnv & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    invoke: async (cmd) => {
      calls.push(cmd);
      const a = answers[cmd];
      if (!a) throw `Command ${cmd} not found`;
      return a();
    },
    platform: () => 'Linux x86_64',
    userAgent: () => 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15',
    hardwareConcurrency: () => 8,
    screenSize: () => '1920x1080',
    language: () => 'zh-CN',
    ...over,
  };
}

const fallbackHash = 'browser-' + btoa('Linux x86_64|8|1920x1080|zh-CN').slice(0, 16);

afterEach(() => vi.restoreAllMocks());

describe('getMachineHash', () => {
  it.each([
    ['the native answer, stored', { get_machine_hash: () => 'abc-123' }, null, 'abc-123', 'abc-123'],
    ['a stored hash when the command fails', {}, 'kept-hash', 'kept-hash', 'kept-hash'],
    ['a stored hash when the command answers nothing', { get_machine_hash: () => '' }, 'kept-hash', 'kept-hash', 'kept-hash'],
    ['not a stored "machine_" hash', {}, 'machine_old', fallbackHash, fallbackHash],
    ['the browser fallback with nothing stored', {}, null, fallbackHash, fallbackHash],
  ])('%s', async (_n, answers, stored, hash, after) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    if (stored) localStorage.setItem(MACHINE_HASH_KEY, stored);
    const id = new DeviceIdentity(env(answers));
    expect(await id.getMachineHash()).toBe(hash);
    expect(localStorage.getItem(MACHINE_HASH_KEY)).toBe(after);
  });

  it('asks the native side once per run', async () => {
    const e = env({ get_machine_hash: () => 'abc' });
    const id = new DeviceIdentity(e);
    await id.getMachineHash();
    await id.getMachineHash();
    expect(e.calls).toEqual(['get_machine_hash']);
  });
});

describe('machineHashFromCommand', () => {
  it('asks the command once for every later caller, and again after a failure or an empty answer', async () => {
    const answers: (() => unknown)[] = [
      () => {
        throw new Error('gone');
      },
      () => '',
      () => 'hash-A',
      () => 'hash-B',
    ];
    const e = env({ get_machine_hash: () => answers.shift()!() });
    const id = new DeviceIdentity(e);
    expect(await id.machineHashFromCommand()).toBe(''); // failed: not kept
    expect(await id.machineHashFromCommand()).toBe(''); // answered nothing: not kept
    expect(await Promise.all([id.machineHashFromCommand(), id.machineHashFromCommand()])).toEqual(['hash-A', 'hash-A']);
    expect(await id.machineHashFromCommand()).toBe('hash-A');
    expect(await id.getMachineHash()).toBe('hash-A');
    expect(e.calls).toHaveLength(3);
  });

  it('never answers the made-up browser id', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const id = new DeviceIdentity(env({}));
    expect(await id.getMachineHash()).toBe(fallbackHash);
    expect(await id.machineHashFromCommand()).toBe('');
  });
});

describe('getDeviceName', () => {
  const ua = (s: string) => ({ userAgent: () => s });
  it.each([
    ['the native name', { get_device_name: () => 'desk-01' }, {}, 'desk-01'],
    ['"Unknown Device" falls back to the user agent', { get_device_name: () => 'Unknown Device' }, {}, 'Linux PC'],
    ['a failed command falls back', {}, ua('Mozilla/5.0 (Windows NT 10.0)'), 'Windows PC'],
    ['a Mac', {}, ua('Mozilla/5.0 (Macintosh; Intel Mac OS X)'), 'Mac'],
    ['Android with Linux in it is a Linux PC', {}, ua('Mozilla/5.0 (Linux; Android 14)'), 'Linux PC'],
    ['an iPhone agent naming Mac OS is tested for Mac first', {}, ua('Mozilla/5.0 (iPhone; CPU iPhone OS 17 like Mac OS X)'), 'Mac'],
    ['an iPad without Mac', {}, ua('Mozilla/5.0 (iPad; CPU OS 17)'), 'iOS Device'],
    ['anything else', {}, ua('curl/8'), 'Unknown Device'],
  ])('%s', async (_n, answers, over, name) => {
    expect(await new DeviceIdentity(env(answers, over)).getDeviceName()).toBe(name);
  });
});

describe('getOS', () => {
  it.each([
    ['Win32', '', 'Windows'],
    ['MacIntel', '', 'macOS'],
    ['Linux x86_64', '', 'Linux'],
    ['', 'Mozilla/5.0 (Windows NT 10.0)', 'Windows'],
    ['', 'Mozilla/5.0 (iPhone; like Mac OS X)', 'iOS'],
    ['', 'Mozilla/5.0 (Linux; Android 14)', 'Android'],
    ['', 'Mozilla/5.0 (X11; Linux x86_64)', 'Linux'],
    ['', 'curl/8', 'Unknown'],
  ])('platform %j, agent %j', (platform, agent, os) => expect(osFrom(platform, agent)).toBe(os));
});
