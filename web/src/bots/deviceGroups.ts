// The my-bots page's view of the cloud's bot list: one group per device, this machine first, and
// the bindings hosted on this machine keyed by agent account.
import type { AgentBinding, BotAccount, DeviceBots } from '../cloud';

export const CURRENT_DEVICE = '__current__';

export interface DeviceGroup {
  deviceId: string;
  label: string;
  isCurrent: boolean;
  machineStatus: string;
  bots: BotAccount[];
}

export interface BoundBot {
  bot_id: string;
  bot_name: string;
  bot_avatar?: string;
}

export interface BotView {
  allBots: BotAccount[];
  groups: DeviceGroup[];
  /** bot id → device id */
  deviceOf: Record<string, string>;
}

const timeOf = (bot: BotAccount): number => {
  const t = typeof bot.create_time === 'number' ? bot.create_time : Date.parse(String(bot.create_time ?? ''));
  return Number.isNaN(t) ? 0 : t;
};

const isCurrentDevice = (deviceId: string, machineHash: string) =>
  deviceId === '' || deviceId === CURRENT_DEVICE || (machineHash !== '' && deviceId === machineHash);

export function groupBots(devices: readonly DeviceBots[], machineHash: string, deviceName: string): BotView {
  const groups: DeviceGroup[] = [];
  const deviceOf: Record<string, string> = {};
  for (const d of devices) {
    const deviceId = d.device_id || machineHash || CURRENT_DEVICE;
    const isCurrent = isCurrentDevice(deviceId, machineHash);
    const bots = [...(d.bots ?? [])].sort((a, b) => timeOf(b) - timeOf(a));
    for (const b of bots) deviceOf[b.bot_id] = deviceId;
    groups.push({
      deviceId,
      isCurrent,
      label: isCurrent ? `本机 · ${deviceName || d.device_name || ''}` : d.device_name || '其他设备',
      machineStatus: d.machine_status ?? '',
      bots,
    });
  }
  const ordered = [...groups.filter((g) => g.isCurrent), ...groups.filter((g) => !g.isCurrent)];
  return { allBots: ordered.flatMap((g) => g.bots), groups: ordered, deviceOf };
}

/** The bindings of bots hosted on this machine, keyed by agent account. */
export function bindingsOnThisMachine(
  bots: readonly BotAccount[],
  bindings: Readonly<Record<string, AgentBinding | undefined>>,
  machineHash: string,
): Record<string, BoundBot> {
  const out: Record<string, BoundBot> = {};
  for (const bot of bots) {
    const b = bindings[bot.bot_id];
    if (!b?.bound || !b.agent_id) continue;
    if (b.device_id && b.device_id !== machineHash && b.device_id !== CURRENT_DEVICE) continue;
    out[b.agent_id] = { bot_id: bot.bot_id, bot_name: bot.name || '未命名', bot_avatar: bot.avatar_url };
  }
  return out;
}

/** A bot's avatar letter: the name's first character upper-cased, else `fallback`. */
export const avatarLetter = (name: string | undefined, fallback: string): string =>
  name ? name.charAt(0).toUpperCase() : fallback;

/** Secrets on the bot pages: four asterisks and the last four characters. */
export const maskSecret = (secret: string): string => `****${secret.slice(-4)}`;
