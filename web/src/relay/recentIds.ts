// Message ids the cloud socket sent or accepted in the last 30 s: the send path records them, the
// dispatch of incoming messages tests and records them, so that a message coming back (or coming
// twice) within the window is neither stored nor relayed again. Swept every 60 s while the socket
// lives.

export const SENT_ID_WINDOW_MS = 30_000;
export const SENT_ID_SWEEP_MS = 60_000;

export class RecentIds {
  private readonly times = new Map<string, number>();
  private sweepTimer: ReturnType<typeof setInterval> | null = null;

  constructor(private readonly now: () => number) {}

  mark(id: string): void {
    this.times.set(id, this.now());
  }

  /** True when the id was recorded less than 30 s ago. */
  isRecent(id: string): boolean {
    const t = this.times.get(id);
    return t !== undefined && this.now() - t < SENT_ID_WINDOW_MS;
  }

  /** Starts the periodic sweep of old entries; a second start does nothing. */
  startSweeping(): void {
    if (this.sweepTimer !== null) return;
    this.sweepTimer = setInterval(() => {
      const now = this.now();
      for (const [id, t] of this.times) if (now - t > SENT_ID_WINDOW_MS) this.times.delete(id);
    }, SENT_ID_SWEEP_MS);
  }

  stopSweeping(): void {
    if (this.sweepTimer !== null) clearInterval(this.sweepTimer);
    this.sweepTimer = null;
  }
}
