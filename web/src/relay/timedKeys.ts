// The relay's duplicate windows: keys with the time each was last recorded. Recording puts a key
// last, so the map stays in time order: forgetting the entries past their time stops at the first
// one still inside it, where going through every entry on each record would cost more and more
// during a burst (a busy group records hundreds of keys a second). Past entries are forgotten when
// the map grows beyond its bound at a record, and also once the records stop: a timer forgets
// them then, so what a burst recorded does not stay in memory after it.

export class TimedKeys {
  private readonly times = new Map<string, number>();
  private timer: ReturnType<typeof setTimeout> | null = null;

  /**
   * `keepMs`: how long an entry is kept; `bound`: above this many entries a record forgets those
   * older than `keepMs`.
   */
  constructor(
    private readonly keepMs: number,
    private readonly bound: number,
    private readonly now: () => number,
  ) {}

  get size(): number {
    return this.times.size;
  }

  /** When the key was last recorded, if it is still kept. */
  get(key: string): number | undefined {
    return this.times.get(key);
  }

  delete(key: string): void {
    this.times.delete(key);
  }

  record(key: string, time: number): void {
    this.times.delete(key);
    this.times.set(key, time);
    if (this.times.size > this.bound) this.forgetOlderThan(time);
    this.timer ??= setTimeout(() => this.forgetWhenIdle(), this.keepMs);
  }

  /** Forgets the entries more than `keepMs` older than `now`. */
  forgetOlderThan(now: number): void {
    for (const [key, time] of this.times) {
      if (now - time <= this.keepMs) return;
      this.times.delete(key);
    }
  }

  private forgetWhenIdle(): void {
    this.timer = null;
    const now = this.now();
    this.forgetOlderThan(now);
    const oldest = this.times.values().next();
    if (!oldest.done) this.timer = setTimeout(() => this.forgetWhenIdle(), Math.max(1, oldest.value + this.keepMs - now + 1));
  }
}
