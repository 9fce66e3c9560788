// Message ids the cloud socket sent or accepted in the last 30 s: the send path records them, the
// dispatch of incoming messages tests and records them, so that a message coming back (or coming
// twice) within the window is neither stored nor relayed again. Kept in time order (./timedKeys):
// past ids are forgotten as new ones come and once the ids stop, so what a burst recorded does not
// stay after its window; also swept every 60 s while the socket lives.
import { TimedKeys } from './timedKeys';

export const SENT_ID_WINDOW_MS = 30_000;
export const SENT_ID_SWEEP_MS = 60_000;
/** Above this many ids a record forgets those past the window. */
const SENT_ID_BOUND = 200;

export class RecentIds {
  private readonly times: TimedKeys;
  private sweepTimer: ReturnType<typeof setInterval> | null = null;

  constructor(private readonly now: () => number) {
    this.times = new TimedKeys(SENT_ID_WINDOW_MS, SENT_ID_BOUND, now);
  }

  /** Ids kept now (inside the window, or not yet forgotten). */
  get size(): number {
    return this.times.size;
  }

  mark(id: string): void {
    this.times.record(id, this.now());
  }

  /** True when the id was recorded less than 30 s ago. */
  isRecent(id: string): boolean {
    const t = this.times.get(id);
    return t !== undefined && this.now() - t < SENT_ID_WINDOW_MS;
  }

  /** Starts the periodic sweep of old entries; a second start does nothing. */
  startSweeping(): void {
    if (this.sweepTimer !== null) return;
    this.sweepTimer = setInterval(() => this.times.forgetOlderThan(this.now()), SENT_ID_SWEEP_MS);
  }

  stopSweeping(): void {
    if (this.sweepTimer !== null) clearInterval(this.sweepTimer);
    this.sweepTimer = null;
  }
}
