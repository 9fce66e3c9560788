// The user's account, profile, devices and security.
import type { CloudCore } from '../core';
import { del, enc, path, post, put } from '../requestInit';
import type { CloudRecord } from '../types';

export const usersApi = (core: CloudCore) => ({
  getSecurityStatus: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/security-status`),
  getUserXP: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/xp`),
  addXP: (userId: string, amount: number) => core.request<CloudRecord>(path`/api/users/${userId}/xp`, put({ amount })),
  updateUserAvatar: (userId: string, avatar: string) =>
    core.request<{ avatar: string }>(path`/api/users/${userId}/avatar`, put({ avatar })),
  getUserProfile: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/profile`),
  updateUserProfile: (userId: string, profile: { username?: string; status?: string; bio?: string }) =>
    core.request<CloudRecord>(path`/api/users/${userId}/profile`, put(profile)),
  getAccountInfo: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/account`),
  bindPhone: (userId: string, phone: string, code: string) =>
    core.request<CloudRecord>(path`/api/users/${userId}/phone`, put({ phone, code })),
  bindEmail: (userId: string, email: string, code: string) =>
    core.request<CloudRecord>(path`/api/users/${userId}/email`, put({ email, code })),
  changePassword: (userId: string, codeOrOldPassword: string, newPassword: string, byCode: boolean) =>
    core.request<CloudRecord>(
      path`/api/users/${userId}/password`,
      put(
        byCode
          ? { new_password: newPassword, code: codeOrOldPassword }
          : { new_password: newPassword, old_password: codeOrOldPassword },
      ),
    ),
  getUserContact: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/contact`),
  sendPasswordResetCode: (userId: string, method: 'phone' | 'email') =>
    core.request<CloudRecord>(`${path`/api/users/${userId}/password/reset-code`}?method=${enc(method)}`, post()),
  getLoginSessions: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/devices`),
  deleteSession: (userId: string, sessionId: string) =>
    core.request<CloudRecord>(path`/api/users/${userId}/devices/${sessionId}`, del()),
  registerDeviceSession: (userId: string, body: { machine_hash: string; os: string; device_name: string }) =>
    core.request<CloudRecord>(path`/api/users/${userId}/sessions`, post(body)),
  logoutAllSessions: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/sessions`, del()),
  getSecurityLogs: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/security-logs`),
  deleteAccount: (userId: string) => core.request<CloudRecord>(path`/api/users/${userId}/account`, del()),
  searchUsers: (text: string) => core.request<CloudRecord[]>(`/api/users/search?q=${enc(text)}`),
});
