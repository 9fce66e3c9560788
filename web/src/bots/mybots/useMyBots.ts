// The my-bots page's data: this machine's identity (read once), the user's bots grouped by
// device, and the bindings hosted on this machine for the bind dialog.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient, type AgentBinding, type BotAccount } from '../../cloud';
import { readDeviceIdentity } from '../../device';
import { useAppStore } from '../../store';
import { bindingsOnThisMachine, groupBots, type BotView, type BoundBot } from '../deviceGroups';
import { afterBotsChanged } from './botActions';

const EMPTY: BotView = { allBots: [], groups: [], deviceOf: {} };

async function bindingsOf(bots: readonly BotAccount[]): Promise<Record<string, AgentBinding | undefined>> {
  const ids = bots.map((b) => b.bot_id);
  if (ids.length === 0) return {};
  try {
    return (await cloudClient.getBatchBotBindings(ids)) as Record<string, AgentBinding>;
  } catch {
    const out: Record<string, AgentBinding | undefined> = {};
    await Promise.all(
      ids.map(async (id) => {
        out[id] = await cloudClient.getBotAgentBinding(id).catch(() => undefined);
      }),
    );
    return out;
  }
}

export function useMyBots(userId: string) {
  const [identity, setIdentity] = useState<{ machineHash: string; deviceName: string } | null>(null);
  const [view, setView] = useState<BotView>(EMPTY);
  const [loaded, setLoaded] = useState(false);
  const [bindings, setBindings] = useState<Record<string, BoundBot>>({});
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    void readDeviceIdentity().then((id) => live.current && setIdentity(id));
    return () => {
      live.current = false;
    };
  }, []);

  const reload = useCallback(async () => {
    if (!userId || !identity) return;
    try {
      const answer = await cloudClient.getBots(userId);
      const next = groupBots(answer?.devices ?? [], identity.machineHash, identity.deviceName);
      if (!live.current) return;
      setView(next);
      setLoaded(true);
      const map = bindingsOnThisMachine(next.allBots, await bindingsOf(next.allBots), identity.machineHash);
      if (live.current) setBindings(map);
    } catch (e) {
      console.error('Failed to load bots:', e);
      if (live.current) setLoaded(true);
    }
  }, [userId, identity]);

  useEffect(() => {
    void reload();
  }, [reload]);

  /** After a creation or binding: reload, the local bot list, the DM list. */
  const afterCreated = useCallback(async () => {
    await reload();
    afterBotsChanged(userId);
    try {
      useAppStore.getState().setDMChannels(await cloudClient.getDMs(userId));
    } catch (e) {
      console.error('Failed to reload DM list:', e);
    }
  }, [reload, userId]);

  const addBinding = useCallback((account: string, bot: BoundBot) => setBindings((m) => ({ ...m, [account]: bot })), []);

  /** A bot gone from the page: dropped at once; the rest reloads (or the page empties). */
  const dropBot = useCallback(
    (botId: string) => {
      setView((v) => ({
        ...v,
        allBots: v.allBots.filter((b) => b.bot_id !== botId),
        groups: v.groups.map((g) => ({ ...g, bots: g.bots.filter((b) => b.bot_id !== botId) })),
      }));
      const remaining = view.allBots.filter((b) => b.bot_id !== botId);
      if (remaining.length > 0) {
        void reload();
        afterBotsChanged(userId);
      } else {
        setView(EMPTY);
      }
    },
    [view.allBots, reload, userId],
  );

  /** A bot whose fields changed (name, token) in the list and groups. */
  const patchBot = useCallback((botId: string, patch: Partial<BotAccount>) => {
    const apply = (b: BotAccount) => (b.bot_id === botId ? { ...b, ...patch } : b);
    setView((v) => ({ ...v, allBots: v.allBots.map(apply), groups: v.groups.map((g) => ({ ...g, bots: g.bots.map(apply) })) }));
  }, []);

  return {
    machineHash: identity?.machineHash ?? '',
    deviceName: identity?.deviceName ?? '',
    ready: identity !== null,
    loaded,
    view,
    bindings,
    reload,
    afterCreated,
    addBinding,
    dropBot,
    patchBot,
  };
}

export type MyBots = ReturnType<typeof useMyBots>;
