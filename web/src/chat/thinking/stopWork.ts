// "停止工作": asks the gateway to abort the run of every bot working in the conversation that has a
// session, all at once; the bots whose call was accepted stop counting as working.
export const STOP_FAILED_TOAST = '部分机器人未能中止，正在继续工作';

export interface StopState {
  botThinkingBots: Record<string, string[]>;
  botSessionMap: Record<string, string>;
  botRunMap: Record<string, string>;
  setBotThinkingBots(channelId: string, ids: string[]): void;
  setBotThinking(channelId: string, on: boolean): void;
  removeBotSessions(ids: readonly string[]): void;
  clearChannelEventFeedback(channelId: string): void;
}

export interface StopDeps {
  request(method: string, params: Record<string, unknown>): Promise<unknown>;
  state(): StopState;
  toast(message: string, type: 'error'): void;
}

/** Resolves with the ids of the bots stopped (empty when none was working). */
export async function stopWork(deps: StopDeps, channelId: string): Promise<string[]> {
  const working = deps.state().botThinkingBots[channelId] ?? [];
  if (working.length === 0) return [];
  const { botSessionMap, botRunMap } = deps.state();
  const targets = working
    .filter((id) => botSessionMap[id])
    .map((id) => ({ id, sessionKey: botSessionMap[id], runId: botRunMap[id] }));

  const outcomes = await Promise.allSettled(
    targets.map((t) =>
      deps.request('chat.abort', t.runId ? { sessionKey: t.sessionKey, runId: t.runId } : { sessionKey: t.sessionKey }),
    ),
  );
  const stopped = targets.filter((_, i) => outcomes[i].status === 'fulfilled').map((t) => t.id);
  const failed = outcomes.some((o) => o.status === 'rejected');
  for (const o of outcomes) if (o.status === 'rejected') console.warn('[StopWorkButton] abort failed:', o.reason);

  if (stopped.length > 0) {
    const s = deps.state();
    const rest = (s.botThinkingBots[channelId] ?? []).filter((id) => !stopped.includes(id));
    s.setBotThinkingBots(channelId, rest);
    s.setBotThinking(channelId, rest.length > 0);
    s.removeBotSessions(stopped);
    s.clearChannelEventFeedback(channelId);
  }
  if (failed) deps.toast(STOP_FAILED_TOAST, 'error');
  return stopped;
}
