// Gives the page's script heap back after a busy spell. A burst of relayed messages, or many
// openings of a page, leaves the heap grown with objects the collector promoted while the spell
// ran; once the page is quiet nothing allocates, so no collection runs again and the memory stays
// taken. The page counts its calls to the native side (every command and operation goes through
// ./commands); after BUSY_CALLS of them, once QUIET_MS have passed without another, it asks the app
// to collect its heap (`release_page_memory`), and once more FOLLOW_UP_MS later (again once quiet):
// what the spell's last work still held at the first release (replies in flight, the relay's
// duplicate windows, which keep up to a minute of keys and then forget them by timer) is garbage
// by then. Nothing happens until main.tsx
// starts it, so tests that count native calls see none of their own.

/** Calls since the last release that make a spell worth a collection. */
export const BUSY_CALLS = 200;
/** How long the page is to stay without calls before the collection. */
export const QUIET_MS = 3000;
/**
 * A second look before the collection: a main thread that was held up (a long task under load)
 * also leaves a gap in the calls, and the work queued behind it runs before this second timer.
 */
export const CONFIRM_MS = 500;
/**
 * The second release after a busy spell, this long after the first: past the relay's longest
 * duplicate window (a minute of bot calls), so that what the spell recorded there has gone.
 */
export const FOLLOW_UP_MS = 65_000;

export interface QuietReleaseDeps {
  release: () => void;
  now: () => number;
  busyCalls?: number;
  quietMs?: number;
  followUpMs?: number;
}

/** Counts calls; after a busy spell that has gone quiet, releases, and once more a little later. */
export class QuietRelease {
  private calls = 0;
  private last = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private confirming = false;
  private followingUp = false; // the timer is the follow-up's
  private readonly busyCalls: number;
  private readonly quietMs: number;
  private readonly followUpMs: number;

  constructor(private readonly deps: QuietReleaseDeps) {
    this.busyCalls = deps.busyCalls ?? BUSY_CALLS;
    this.quietMs = deps.quietMs ?? QUIET_MS;
    this.followUpMs = deps.followUpMs ?? FOLLOW_UP_MS;
  }

  /** One call to the native side. Cheap: one timer at most, re-armed only when it fires. */
  note(): void {
    this.calls += 1;
    this.last = this.deps.now();
    if (this.calls < this.busyCalls) return;
    if (this.followingUp) this.stop(); // a new spell: its own release, and its own follow-up
    if (this.timer === null) this.arm(this.quietMs);
  }

  stop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.followingUp = false;
  }

  private arm(ms: number): void {
    this.timer = setTimeout(() => this.check(), ms);
  }

  private check(): void {
    this.timer = null;
    this.followingUp = false;
    const quiet = this.deps.now() - this.last;
    if (quiet < this.quietMs) {
      this.confirming = false;
      this.arm(this.quietMs - quiet);
      return;
    }
    if (!this.confirming) {
      this.confirming = true;
      this.arm(CONFIRM_MS);
      return;
    }
    this.confirming = false;
    // After a spell, one follow-up; the follow-up itself (a few calls since) asks for none.
    const spell = this.calls >= this.busyCalls;
    this.calls = 0;
    this.deps.release();
    if (spell && this.timer === null) {
      this.followingUp = true;
      this.arm(this.followUpMs);
    }
  }
}

let running: QuietRelease | null = null;

/** Called by ./commands for every call to the native side. */
export function notePageWork(): void {
  running?.note();
}

/** Starts counting (main.tsx, once); `release` asks the app to collect the page's heap. */
export function startPageMemoryRelease(release: () => void): () => void {
  running?.stop();
  const own = new QuietRelease({ release, now: () => Date.now() });
  running = own;
  return () => {
    own.stop();
    if (running === own) running = null;
  };
}
