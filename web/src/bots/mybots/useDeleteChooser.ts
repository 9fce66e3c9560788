// The delete chooser's state: the mode, the bound agent read when it opens, the busy flag.
import { useCallback, useState } from 'react';
import type { BotAccount } from '../../cloud';
import { useAppStore } from '../../store';
import { appDeleteDeps, boundAgentOf, deleteBot, DELETE_BOT_ONLY, type DeleteMode } from './botActions';

export function useDeleteChooser(onDeleted: (botId: string) => void) {
  const [target, setTarget] = useState<BotAccount | null>(null);
  const [agentId, setAgentId] = useState<string | null>(null);
  const [mode, setMode] = useState<DeleteMode>(DELETE_BOT_ONLY);
  const [busy, setBusy] = useState(false);

  const open = useCallback(async (bot: BotAccount, machineHash?: string) => {
    setAgentId(await boundAgentOf(bot.bot_id, machineHash));
    setMode(DELETE_BOT_ONLY);
    setTarget(bot);
  }, []);

  const close = useCallback(() => setTarget(null), []);

  const confirm = useCallback(async () => {
    if (!target) return;
    setBusy(true);
    const userId = useAppStore.getState().serverUser?.id ?? '';
    const deleted = await deleteBot(appDeleteDeps(), target.bot_id, mode, agentId, userId);
    setBusy(false);
    setTarget(null);
    if (deleted) onDeleted(target.bot_id);
  }, [target, mode, agentId, onDeleted]);

  return { target, agentId, mode, setMode, busy, open, close, confirm };
}

export type DeleteChooserState = ReturnType<typeof useDeleteChooser>;
