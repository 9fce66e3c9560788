// Online status of users and the presence of bots hosted on this machine.
import type { CloudCore } from '../core';
import { fieldOr } from '../normalize';
import { path, post } from '../requestInit';
import type { CloudRecord } from '../types';

export const presenceApi = (core: CloudCore) => ({
  heartbeat: (userId: string, status = 'online') =>
    core.request<CloudRecord>('/api/online-status/heartbeat', post({ user_id: userId, status })),
  getOnlineStatus: (userId: string) => core.request<CloudRecord>(path`/api/online-status/${userId}`),
  batchGetOnlineStatus: async (userIds: string[], botIds: string[] = []): Promise<Record<string, string>> =>
    fieldOr(
      await core.request('/api/online-status/batch', post({ user_ids: userIds, bot_ids: botIds })),
      'data',
      {},
    ),
  syncBotStatus: (machineHash: string, uid: string, botIds: string[], deviceName?: string) =>
    core.request<CloudRecord>(
      '/api/bot/sync',
      post({ machine_hash: machineHash, uid, bot_ids: botIds, ...(deviceName ? { device_name: deviceName } : {}) }),
    ),
  botHeartbeat: (machineHash: string, uid: string) =>
    core.request<CloudRecord>('/api/bot/heartbeat', post({ machine_hash: machineHash, uid })),
  botOffline: (machineHash: string, uid: string) =>
    core.request<CloudRecord>('/api/bot/offline', post({ machine_hash: machineHash, uid })),
});
