// Whether a bot's cloud message may reach a local agent on this machine: only when the bot's
// binding names this device. A binding without a device counts only for bots of the local list.
import type { AgentBinding } from '../cloud';

export type BindingVerdict =
  | { ok: true; agentId: string }
  | { ok: false; reason: 'unbound' | 'remote' | 'unlisted' };

export function checkBinding(
  binding: AgentBinding | null | undefined,
  botId: string,
  machineHash: string,
  isLocalBot: (botId: string) => boolean,
): BindingVerdict {
  if (!binding?.bound || !binding.agent_id) return { ok: false, reason: 'unbound' };
  const deviceId = typeof binding.device_id === 'string' ? binding.device_id : '';
  if (deviceId !== '') {
    if (machineHash === '' || machineHash !== deviceId) return { ok: false, reason: 'remote' };
  } else if (!isLocalBot(botId)) {
    return { ok: false, reason: 'unlisted' };
  }
  return { ok: true, agentId: binding.agent_id };
}
