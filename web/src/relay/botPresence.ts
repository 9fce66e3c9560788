// Presence of the bots this machine hosts: reported online when the gateway connects and every
// 60 s, offline when it goes away, and by a beacon when the page unloads. Also refreshes the
// online status of every bot the screens show. The hook that drives it is ./useBotPresence.
import { isBotId } from '../cloud';
import type { AgentBinding, DeviceBots } from '../cloud';
import type { UnlistenFn } from '../native';
import type { AppStore } from '../store';

export const BOT_PRESENCE_INTERVAL_MS = 60_000;

export interface PresenceCloud {
  getBots(userId: string, machineHash?: string): Promise<{ devices?: DeviceBots[] } | undefined>;
  getBotAgentBinding(botId: string): Promise<AgentBinding>;
  batchGetOnlineStatus(userIds: string[], botIds?: string[]): Promise<Record<string, unknown>>;
  syncBotStatus(machineHash: string, uid: string, botIds: string[]): Promise<unknown>;
  botOffline(machineHash: string, uid: string): Promise<unknown>;
}

export interface BotPresenceDeps {
  cloud: PresenceCloud;
  store: { getState: () => AppStore };
  machineHash: () => Promise<string>;
  listen: (event: string, cb: (e: { payload: unknown }) => void) => UnlistenFn;
  sendBeacon: (url: string, body: string) => void;
  cloudBaseUrl: string;
}

function saysOnline(value: unknown): boolean {
  if (value === 'online') return true;
  return value !== null && typeof value === 'object' && (value as { status?: unknown }).status === 'online';
}

export class BotPresence {
  synced = false;
  private timer: ReturnType<typeof setInterval> | null = null;
  private machineHash = '';
  private unlisteners: UnlistenFn[] = [];

  constructor(private readonly deps: BotPresenceDeps) {}

  private get state(): AppStore {
    return this.deps.store.getState();
  }

  private userId(): string | null {
    return this.state.serverUser?.id ?? null;
  }

  private async hash(): Promise<string> {
    this.machineHash = await this.deps.machineHash();
    return this.machineHash;
  }

  /** The bots of this machine's device that are bound to an agent. */
  async localBotsWithBinding(userId: string, machineHash: string): Promise<string[]> {
    try {
      const answer = await this.deps.cloud.getBots(userId, machineHash);
      const device = (answer?.devices ?? []).find((d) => d.device_id === machineHash);
      const bots = (device?.bots ?? []).map((b) => String(b.bot_id));
      if (bots.length === 0) {
        console.log('[useBotPresence] No local bots for machine:', machineHash);
        return [];
      }
      const bound: string[] = [];
      for (const botId of bots) {
        try {
          const binding = await this.deps.cloud.getBotAgentBinding(botId);
          if (binding?.bound && binding.agent_id) bound.push(botId);
        } catch {
          // a failed lookup leaves the bot out
        }
      }
      console.log(`[useBotPresence] Local bots with agent binding: ${bound.length} / ${bots.length}`);
      return bound;
    } catch (e) {
      console.warn('[useBotPresence] Failed to list local bots:', e);
      return [];
    }
  }

  async refreshStatuses(userId: string): Promise<void> {
    const ids = new Set<string>();
    try {
      const answer = await this.deps.cloud.getBots(userId);
      for (const d of answer?.devices ?? []) for (const b of d.bots ?? []) ids.add(String(b.bot_id));
    } catch {
      // no bots of the user's devices this time
    }
    const s = this.state;
    for (const dm of s.dmChannels) if (isBotId(dm.friendId)) ids.add(dm.friendId);
    for (const m of s.members) if (m.memberType === 'bot' || isBotId(m.id)) ids.add(m.id);
    if (ids.size === 0) return;
    const list = [...ids];
    const answer = await this.deps.cloud.batchGetOnlineStatus([], list);
    const statuses: Record<string, string> = {};
    for (const id of list) statuses[id] = saysOnline(answer?.[id]) ? 'online' : 'offline';
    this.state.setBotOnlineStatuses(statuses);
    console.log(`[useBotPresence] Refreshed ${list.length} bot statuses from server`);
  }

  private mark(ids: string[], status: 'online' | 'offline'): void {
    if (ids.length === 0) return;
    this.state.setBotOnlineStatuses(Object.fromEntries(ids.map((id) => [id, status])));
  }

  async syncToServer(): Promise<void> {
    const userId = this.userId();
    if (!userId || this.synced) return;
    try {
      const machineHash = await this.hash();
      await this.refreshStatuses(userId);
      const bots = await this.localBotsWithBinding(userId, machineHash);
      this.mark(bots, 'online');
      if (bots.length > 0) await this.deps.cloud.syncBotStatus(machineHash, userId, bots);
      this.synced = true;
      console.log(`[useBotPresence] Sync complete: ${bots.length} local bots online`);
    } catch (e) {
      console.error('[useBotPresence] Sync failed:', e);
    }
  }

  async reportOffline(): Promise<void> {
    const userId = this.userId();
    if (!userId) return;
    try {
      const machineHash = await this.hash();
      const bots = await this.localBotsWithBinding(userId, machineHash);
      this.mark(bots, 'offline');
      await this.deps.cloud.botOffline(machineHash, userId);
      this.synced = false;
      console.log(`[useBotPresence] Reported offline, ${bots.length} bots`);
    } catch (e) {
      console.error('[useBotPresence] Report offline failed:', e);
    }
  }

  private async tick(): Promise<void> {
    const userId = this.userId();
    if (!userId) return;
    try {
      await this.refreshStatuses(userId);
      const machineHash = await this.hash();
      const bots = await this.localBotsWithBinding(userId, machineHash);
      this.mark(bots, 'online');
      if (bots.length > 0) await this.deps.cloud.syncBotStatus(machineHash, userId, bots);
    } catch (e) {
      console.warn('[useBotPresence] Heartbeat failed:', e);
    }
  }

  startTimer(): void {
    if (this.timer !== null) return;
    this.timer = setInterval(() => void this.tick(), BOT_PRESENCE_INTERVAL_MS);
  }

  stopTimer(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  /** Follows the gateway's connection; registered once for the page's life. */
  registerGatewayEvents(): void {
    if (this.unlisteners.length > 0) return;
    this.unlisteners.push(
      this.deps.listen('gateway:connected', () => {
        console.log('[useBotPresence] Gateway connected, syncing...');
        this.synced = false;
        void this.syncToServer();
        this.startTimer();
        this.state.setConnected(true);
      }),
      this.deps.listen('gateway:disconnected', () => {
        console.log('[useBotPresence] Gateway disconnected, reporting offline...');
        this.stopTimer();
        void this.reportOffline();
        this.state.setConnected(false);
      }),
      this.deps.listen('gateway:presence', (e) => console.log('[useBotPresence] gateway:presence', e.payload)),
    );
  }

  onLogin(): void {
    this.synced = false;
    this.stopTimer();
    void this.syncToServer();
    this.startTimer();
  }

  onLogout(): void {
    this.stopTimer();
    this.synced = false;
  }

  /** The page is going away: a fire-and-forget offline notice. */
  sendOfflineBeacon(): void {
    const userId = this.userId();
    if (!userId) return;
    this.deps.sendBeacon(
      `${this.deps.cloudBaseUrl}/api/bot/offline`,
      JSON.stringify({ machine_hash: this.machineHash, uid: userId }),
    );
  }

  dispose(): void {
    this.stopTimer();
    for (const un of this.unlisteners.splice(0)) un();
  }
}
