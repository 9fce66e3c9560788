import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { getCachedLocalBotIds, setCachedLocalBotIds } from '../store';
import { LOCAL_BOT_IDS_KEY, LocalBotList, type LocalBotListDeps } from './localBots';

let kv: Record<string, unknown>;
let kvFails: boolean;
let calls: { cmd: string; args?: Record<string, unknown> }[];
type GetBots = LocalBotListDeps['getBots'];
let getBots: Mock<GetBots>;

function list() {
  return new LocalBotList({
    invoke: async (cmd, args) => {
      calls.push({ cmd, args });
      if (kvFails) throw '写入配置失败: disk full';
      if (cmd === 'read_tidaro_config') return kv[String(args?.key)] ?? {};
      kv[String(args?.key)] = args?.value;
      return null;
    },
    getBots,
    machineHash: async () => 'hash-A',
  });
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  kv = {};
  kvFails = false;
  calls = [];
  setCachedLocalBotIds([]);
  getBots = vi.fn<GetBots>(async () => ({
    devices: [
      { device_id: 'hash-B', device_name: 'other', bots: [{ bot_id: '100000009', name: 'far' }] },
      { device_id: 'hash-A', device_name: 'here', bots: [{ bot_id: '100000001', name: 'a' }, { bot_id: '100000002', name: 'b' }] },
    ],
  }));
});
afterEach(() => vi.restoreAllMocks());

describe('local bot list', () => {
  it.each([
    ['a local storage list seeds the list and is written to the key', { bot_ids: ['1'] }, ['2'], ['2'], { bot_ids: ['2'] }],
    ['an empty file takes local storage and writes it back', { bot_ids: [] }, ['2'], ['2'], { bot_ids: ['2'] }],
    ['without local storage the file wins', { bot_ids: ['1'] }, [], ['1'], { bot_ids: ['1'] }],
    ['nothing anywhere keeps the list', undefined, [], ['keep'], undefined],
  ])('load: %s', async (_n, file, stored, ids, fileAfter) => {
    if (file) kv.bot_ids = file;
    localStorage.setItem(LOCAL_BOT_IDS_KEY, JSON.stringify(stored));
    setCachedLocalBotIds(['keep']);
    await list().load();
    await Promise.resolve();
    expect(getCachedLocalBotIds()).toEqual(ids);
    expect(kv.bot_ids).toEqual(fileAfter);
  });

  it('load logs the seeding from local storage, and the copy goes once the key holds it', async () => {
    kv.bot_ids = { bot_ids: ['1'] };
    localStorage.setItem(LOCAL_BOT_IDS_KEY, '["2"]');
    await list().load();
    expect(console.log).toHaveBeenCalledWith('[ServerSync] Restored localBotIds from localStorage (init):', ['2']);
    expect(calls[0]).toEqual({ cmd: 'write_tidaro_config', args: { key: 'bot_ids', value: { bot_ids: ['2'] } } });
    expect(localStorage.getItem(LOCAL_BOT_IDS_KEY)).toBeNull();
    // The next start reads the key.
    setCachedLocalBotIds([]);
    await list().load();
    expect(getCachedLocalBotIds()).toEqual(['2']);
  });

  it('a local storage list the key cannot take stays for the next start', async () => {
    kvFails = true;
    localStorage.setItem(LOCAL_BOT_IDS_KEY, '["2"]');
    await list().load();
    expect(getCachedLocalBotIds()).toEqual(['2']);
    expect(localStorage.getItem(LOCAL_BOT_IDS_KEY)).toBe('["2"]');
  });

  it('refresh takes the bots of the device whose id is this machine hash', async () => {
    await list().refresh('u00001');
    expect(getBots).toHaveBeenCalledWith('u00001', 'hash-A');
    expect(getCachedLocalBotIds()).toEqual(['100000001', '100000002']);
    expect(kv.bot_ids).toEqual({ bot_ids: ['100000001', '100000002'] });
    expect(localStorage.getItem(LOCAL_BOT_IDS_KEY)).toBeNull();
  });

  it('a failed save falls back to local storage', async () => {
    kvFails = true;
    await list().set(['7']);
    expect(getCachedLocalBotIds()).toEqual(['7']);
    expect(localStorage.getItem(LOCAL_BOT_IDS_KEY)).toBe('["7"]');
  });

  it('a failed refresh keeps the old list', async () => {
    setCachedLocalBotIds(['old']);
    getBots.mockRejectedValue(new Error('offline'));
    await list().refresh('u00001');
    expect(getCachedLocalBotIds()).toEqual(['old']);
  });
});
