// Cloud answers the relay asks for again and again while a channel is busy: the channel's members,
// the user's bots and a bot's binding to its agent. Each relayed message used to ask all three
// afresh. They change only when the cloud says so on its socket, so an answer is kept until then:
//   members    until "member_joined" or "community_changed", or until the store's member list is
//              told to reload (`membersVersion`, raised when members are added here);
//   bots, binding  until "new_bot", "bot_updated" or "bot_deleted";
//   everything until the socket opens again (what happened while it was closed is unknown),
// and never longer than MAX_AGE_MS, for a change the cloud does not announce. Callers asking at the
// same time share one request; a failed request is not kept, so the next caller asks again.
// An answer older than REFRESH_AFTER_MS is still handed out while a fresh one is asked in the
// background and takes its place when it comes: a channel with a message every second or so never
// waits for the cloud on a message's way to its agent, and no answer handed out is older than
// MAX_AGE_MS (past that, the caller waits for the fresh one as before).
import type { AgentBinding, BotAccount, CloudRecord } from '../cloud';
import { known } from './settled';

export const MAX_AGE_MS = 10_000;
export const REFRESH_AFTER_MS = MAX_AGE_MS / 2;

export interface AnsweredCloud {
  getChannelMembers(channelId: string): Promise<CloudRecord[]>;
  getAllBots(userId: string): Promise<BotAccount[]>;
  getBotAgentBinding(botId: string): Promise<AgentBinding>;
}

interface Kept<T> {
  at: number;
  /** The store's `membersVersion` when asked (members only). */
  version: number;
  answer: Promise<T>;
  /** A fresh answer being asked in the background. */
  refreshing?: boolean;
}

class Answers<T> {
  private readonly kept = new Map<string, Kept<T>>();

  constructor(private readonly now: () => number) {}

  get(key: string, version: number, ask: () => Promise<T>): Promise<T> {
    const t = this.now();
    const hit = this.kept.get(key);
    if (hit && hit.version === version && t - hit.at < MAX_AGE_MS && t >= hit.at) {
      if (t - hit.at >= REFRESH_AFTER_MS && !hit.refreshing) this.refresh(key, hit, t, ask);
      return hit.answer;
    }
    const entry: Kept<T> = { at: t, version, answer: ask() };
    this.kept.set(key, entry);
    known(entry.answer); // the callers after the first can go on without waiting
    entry.answer.catch(() => {
      if (this.kept.get(key) === entry) this.kept.delete(key);
    });
    return entry.answer;
  }

  /** Asks afresh behind `hit`; the answer replaces it unless it was forgotten meanwhile. */
  private refresh(key: string, hit: Kept<T>, t: number, ask: () => Promise<T>): void {
    hit.refreshing = true;
    const answer = ask();
    answer.then(
      () => {
        known(answer);
        if (this.kept.get(key) === hit) this.kept.set(key, { at: t, version: hit.version, answer });
      },
      () => {
        hit.refreshing = false;
      },
    );
  }

  clear(): void {
    this.kept.clear();
  }
}

export class CloudAnswers implements AnsweredCloud {
  private readonly members: Answers<CloudRecord[]>;
  private readonly bots: Answers<BotAccount[]>;
  private readonly bindings: Answers<AgentBinding>;

  constructor(
    private readonly cloud: AnsweredCloud,
    private readonly membersVersion: () => number,
    now: () => number,
  ) {
    this.members = new Answers(now);
    this.bots = new Answers(now);
    this.bindings = new Answers(now);
  }

  getChannelMembers(channelId: string): Promise<CloudRecord[]> {
    return this.members.get(channelId, this.membersVersion(), () => this.cloud.getChannelMembers(channelId));
  }

  getAllBots(userId: string): Promise<BotAccount[]> {
    return this.bots.get(userId, 0, () => this.cloud.getAllBots(userId));
  }

  getBotAgentBinding(botId: string): Promise<AgentBinding> {
    return this.bindings.get(botId, 0, () => this.cloud.getBotAgentBinding(botId));
  }

  /** Forgets what a message of the cloud socket may have changed. */
  noteSocketMessage(data: unknown): void {
    const type = data !== null && typeof data === 'object' ? (data as { type?: unknown }).type : undefined;
    switch (type) {
      case 'member_joined':
      case 'community_changed':
        this.members.clear();
        return;
      case 'new_bot':
      case 'bot_updated':
      case 'bot_deleted':
        this.bots.clear();
        this.bindings.clear();
        return;
    }
  }

  /** Forgets everything: the socket (re)opened. */
  forgetAll(): void {
    this.members.clear();
    this.bots.clear();
    this.bindings.clear();
  }
}
