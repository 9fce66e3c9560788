// The dialog "添加机器人到社团": the user's bots by device, at most five chosen, each added to the
// community in the order chosen.
import { useState } from 'react';
import { cloudClient } from '../../cloud';
import { errorText, textOf } from '../../shared';
import { useAppStore } from '../../store';

export const MAX_BOTS = 5;

export interface BotChoice {
  botId: string;
  name: string;
  avatarUrl: string;
}

export interface DeviceBotChoices {
  deviceId: string;
  deviceName: string;
  bots: BotChoice[];
}

export function toDeviceChoices(devices: unknown): DeviceBotChoices[] {
  if (!Array.isArray(devices)) return [];
  return devices.map((d: Record<string, unknown>) => ({
    deviceId: textOf(d.device_id),
    deviceName: textOf(d.device_name) || '未命名设备',
    bots: (Array.isArray(d.bots) ? d.bots : []).map((b: Record<string, unknown>) => ({
      botId: textOf(b.bot_id),
      name: textOf(b.name),
      avatarUrl: textOf(b.avatar_url),
    })),
  }));
}

/** The selection after a click on `botId`: toggled, never beyond the maximum. */
export function toggleBot(selected: readonly string[], botId: string): string[] {
  if (selected.includes(botId)) return selected.filter((id) => id !== botId);
  return selected.length >= MAX_BOTS ? [...selected] : [...selected, botId];
}

export function useAddBots(serverId: string, onAdded: () => void) {
  const userId = useAppStore((s) => s.serverUser?.id);
  const [open, setOpen] = useState(false);
  const [devices, setDevices] = useState<DeviceBotChoices[]>([]);
  const [selected, setSelected] = useState<string[]>([]);
  const [loading, setLoading] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const show = async () => {
    setOpen(true);
    setSelected([]);
    setError('');
    setLoading(true);
    try {
      const answer = await cloudClient.getBots(String(userId ?? ''));
      setDevices(toDeviceChoices(answer?.devices));
    } catch (e) {
      console.error('Failed to load bots:', e);
      setDevices([]);
      setError(`加载机器人失败：${errorText(e)}`);
    } finally {
      setLoading(false);
    }
  };

  const submit = async () => {
    if (selected.length === 0 || busy) return;
    setBusy(true);
    setError('');
    try {
      for (const botId of selected) await cloudClient.addBotToCommunity(serverId, botId);
      setOpen(false);
      onAdded();
    } catch (e) {
      console.error('Failed to add bots:', e);
      setError(`添加失败：${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  return {
    open,
    show: () => void show(),
    close: () => setOpen(false),
    devices,
    selected,
    toggle: (botId: string) => setSelected((s) => toggleBot(s, botId)),
    loading,
    busy,
    error,
    submit,
  };
}
