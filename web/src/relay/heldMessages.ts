// Relay work for local bots that arrives while the gateway is away (killed, restarting, not yet
// connected): held and run once the gateway is back, so that a mention or a direct message sent
// during the gap is answered late rather than never. Bounded in number (the oldest goes first)
// and in age (work older than the limit is dropped when the gateway returns); both say so in the log.
export class HeldMessages {
  static readonly LIMIT = 50;
  static readonly MAX_AGE_MS = 10 * 60_000;

  private items: { at: number; what: string; run: () => Promise<void> }[] = [];

  constructor(
    private readonly label: string,
    private readonly now: () => number,
  ) {}

  get size(): number {
    return this.items.length;
  }

  hold(what: string, run: () => Promise<void>): void {
    this.items.push({ at: this.now(), what, run });
    console.log(`[${this.label}] Gateway not connected, holding until it is back:`, what);
    while (this.items.length > HeldMessages.LIMIT) {
      const dropped = this.items.shift()!;
      console.warn(`[${this.label}] Too many messages held, dropped the oldest:`, dropped.what);
    }
  }

  /** Runs what was held, oldest first; drops what waited too long. */
  async release(): Promise<void> {
    const items = this.items.splice(0);
    if (items.length > 0) console.log(`[${this.label}] Gateway back, relaying ${items.length} held message(s)`);
    for (const item of items) {
      if (this.now() - item.at > HeldMessages.MAX_AGE_MS) {
        console.warn(`[${this.label}] Held message too old, dropped:`, item.what);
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
