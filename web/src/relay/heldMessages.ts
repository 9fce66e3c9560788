// Relay work for local bots that arrives while the gateway is away (killed, restarting, not yet
// connected): held and run once the gateway is back, so that a message sent during the gap is
// answered late rather than never. Bounded in number (the oldest goes first) and in age (work
// older than the limit is dropped when the gateway returns); both say so in the log, and a
// dropped item's `dropped` callback lets its sender know.
import type { GatewayState } from './gatewayBridge';

/** What a handler follows of the gateway: its state changes. */
export interface GatewayStates {
  onStateChange(listener: (state: GatewayState) => void): () => void;
}

export interface HeldItem {
  what: string;
  run: () => Promise<void>;
  dropped?: () => void;
}

export class HeldMessages {
  static readonly LIMIT = 50;
  static readonly MAX_AGE_MS = 10 * 60_000;

  private items: (HeldItem & { at: number })[] = [];

  constructor(
    private readonly label: string,
    private readonly now: () => number,
    private readonly maxAgeMs = HeldMessages.MAX_AGE_MS,
  ) {}

  get size(): number {
    return this.items.length;
  }

  hold(what: string, run: () => Promise<void>, dropped?: () => void): void {
    this.items.push({ at: this.now(), what, run, dropped });
    console.log(`[${this.label}] Gateway not connected, holding until it is back:`, what);
    while (this.items.length > HeldMessages.LIMIT) {
      const oldest = this.items.shift()!;
      console.warn(`[${this.label}] Too many messages held, dropped the oldest:`, oldest.what);
      oldest.dropped?.();
    }
  }

  /**
   * Follows the gateway for a handler: when it is back, `back` runs (if given) and what was held is
   * released; when it goes ('error' or 'disconnected'), `lost` deals with the runs it took along.
   * Answers the remover of the listener.
   */
  followGateway(bridge: GatewayStates, lost: () => void, back?: () => void): () => void {
    return bridge.onStateChange((state) => {
      if (state === 'authenticated') {
        back?.();
        this.release().catch((e) => console.error(`[${this.label}] Releasing held messages failed:`, e));
      } else if (state === 'error' || state === 'disconnected') {
        lost();
      }
    });
  }

  /** Runs what was held, oldest first; drops what waited too long. */
  async release(): Promise<void> {
    const items = this.items.splice(0);
    if (items.length > 0) console.log(`[${this.label}] Gateway back, relaying ${items.length} held message(s)`);
    for (const item of items) {
      if (this.now() - item.at > this.maxAgeMs) {
        console.warn(`[${this.label}] Held message too old, dropped:`, item.what);
        item.dropped?.();
        continue;
      }
      try {
        await item.run();
      } catch (e) {
        console.error(`[${this.label}] Held message failed:`, e);
      }
    }
  }
}
