// Which of the user's bots this machine hosts. The one list is the store's cached copy
// (getCachedLocalBotIds / setCachedLocalBotIds); it is kept in the key/value store key "bot_ids"
// and, when that cannot be written, in local storage "local_bot_ids".
import { getCachedLocalBotIds, setCachedLocalBotIds } from '../store';
import { safeLocalStorage } from '../store';
import type { DeviceBots } from '../cloud';

export const LOCAL_BOT_IDS_KEY = 'local_bot_ids';
const KV_KEY = 'bot_ids';

export interface LocalBotListDeps {
  invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  getBots: (userId: string, machineHash?: string) => Promise<{ devices?: DeviceBots[] } | undefined>;
  machineHash: () => Promise<string>;
}

function idList(value: unknown): string[] | null {
  return Array.isArray(value) ? value.map(String) : null;
}

function storedIds(): string[] {
  try {
    return idList(JSON.parse(safeLocalStorage.getItem(LOCAL_BOT_IDS_KEY) ?? 'null')) ?? [];
  } catch {
    return [];
  }
}

export class LocalBotList {
  constructor(private readonly deps: LocalBotListDeps) {}

  ids(): string[] {
    return getCachedLocalBotIds();
  }

  has(botId: string): boolean {
    return getCachedLocalBotIds().includes(String(botId));
  }

  /**
   * Start-up. A non-empty local storage list (written there only when the key could not be) is the
   * newer one: it seeds the list and is written to the key "bot_ids". Then the key is read; a
   * non-empty list there wins, else a non-empty local storage list is written back to it.
   */
  async load(): Promise<void> {
    const seeded = storedIds();
    if (seeded.length > 0) {
      setCachedLocalBotIds(seeded);
      console.log('[ServerSync] Restored localBotIds from localStorage (init):', seeded);
      await this.writeKey(seeded).catch(() => {});
    }
    let ids: string[] = [];
    try {
      const saved = await this.deps.invoke('read_tidaro_config', { key: KV_KEY });
      const fromFile = idList((saved as { bot_ids?: unknown } | null)?.bot_ids);
      if (fromFile && fromFile.length > 0) {
        ids = fromFile;
        console.log('[ServerSync] Loaded bot_ids from file:', ids.length);
      }
    } catch {
      // fall back to local storage
    }
    if (ids.length === 0) {
      const fromStorage = storedIds();
      if (fromStorage.length > 0) {
        ids = fromStorage;
        console.log('[ServerSync] Loaded bot_ids from localStorage (fallback):', ids.length);
        this.writeKey(ids).catch(() => {});
      }
    }
    if (ids.length > 0) {
      setCachedLocalBotIds(ids);
      console.log('[ServerSync] Overridden localBotIds from file:', ids);
    }
  }

  private async writeKey(ids: readonly string[]): Promise<void> {
    await this.deps.invoke('write_tidaro_config', { key: KV_KEY, value: { bot_ids: ids } });
    // The key holds the list now; a fallback copy left behind would seed an old list next start.
    safeLocalStorage.removeItem(LOCAL_BOT_IDS_KEY);
  }

  async set(ids: readonly string[]): Promise<void> {
    const list = ids.map(String);
    setCachedLocalBotIds(list);
    try {
      await this.writeKey(list);
      console.log('[ServerSync] Saved bot_ids to file:', list.length);
    } catch {
      safeLocalStorage.setItem(LOCAL_BOT_IDS_KEY, JSON.stringify(list));
    }
    console.log('[ServerSync] Local bot IDs set:', list);
  }

  /** Recomputes the list from the cloud: the bots of the device whose id is this machine's hash. */
  async refresh(userId: string): Promise<void> {
    try {
      const machineHash = await this.deps.machineHash();
      const answer = await this.deps.getBots(userId, machineHash);
      const device = (answer?.devices ?? []).find((d) => d.device_id === machineHash);
      const ids = (device?.bots ?? []).map((b) => String(b.bot_id));
      await this.set(ids);
      console.log(`[ServerSync] Local bot IDs refreshed (machineHash=${machineHash}):`, ids);
    } catch (e) {
      console.error('[ServerSync] refreshLocalBotIds failed:', e);
    }
  }
}
