// The few client methods that the native half answers instead of the cloud.
import { invoke } from '../../native';

export interface WecomAccount {
  accountId: string;
  name: string;
  botId: string;
  secret: string;
  boundBotId?: string;
  boundAgentId?: string;
}

export const nativeApi = () => ({
  getWecomAccounts: () => invoke<WecomAccount[]>('get_wecom_accounts'),
  saveWecomAccounts: (accounts: WecomAccount[]) => invoke<unknown>('save_wecom_accounts', { accounts }),
  getWecomStatus: () => invoke<unknown>('get_wecom_status'),
  updateOpenClawAgentFile: async (agentId: string, fileType: string, content: string) => {
    await invoke('write_openclaw_agent_file', {
      agentId: agentId.replace(/^openclaw\//, ''),
      fileType,
      content,
    });
    return { ok: true as const };
  },
});
