// Test support: a stand-in for the cloud client module, shared by the account and settings tests.
//   vi.mock('../../cloud', async (importOriginal) => (await import('../testing')).withTestCloud(importOriginal));
import { vi, type Mock } from 'vitest';

export const TEST_CLOUD_URL = 'http://cloud.test';

const METHODS = [
  'setToken',
  'login',
  'register',
  'checkPhone',
  'sendVerificationCode',
  'verifyDevice',
  'validateInviteCode',
  'getUserXP',
  'getCommunitiesWithPermission',
  'getChannels',
  'getDMs',
  'getUserProfile',
  'updateUserProfile',
  'updateUserAvatar',
  'heartbeat',
  'getAccountInfo',
  'getLoginSessions',
  'getSecurityLogs',
  'getSecurityStatus',
  'registerDeviceSession',
  'deleteSession',
  'bindPhone',
  'bindEmail',
  'getUserContact',
  'sendPasswordResetCode',
  'changePassword',
  'deleteAccount',
  'getTeamAvatars',
] as const;

export type CloudMock = Record<(typeof METHODS)[number], Mock>;

export const cloud = Object.fromEntries(METHODS.map((m) => [m, vi.fn()])) as CloudMock;

export const cloudModule = { cloudClient: cloud, cloudBaseUrl: TEST_CLOUD_URL };

/** The real cloud module with the client and the base address replaced. */
export async function withTestCloud(importOriginal: () => Promise<unknown>): Promise<Record<string, unknown>> {
  return { ...((await importOriginal()) as Record<string, unknown>), ...cloudModule };
}

/** Every method back to a quiet success. */
export function resetCloud(): void {
  for (const fn of Object.values(cloud)) fn.mockReset();
  cloud.getUserXP.mockResolvedValue({ exp: 0 });
  cloud.getCommunitiesWithPermission.mockResolvedValue([]);
  cloud.getChannels.mockResolvedValue([]);
  cloud.getDMs.mockResolvedValue([]);
  cloud.getUserProfile.mockResolvedValue({});
  cloud.getAccountInfo.mockResolvedValue({});
  cloud.getLoginSessions.mockResolvedValue({ sessions: [] });
  cloud.getSecurityLogs.mockResolvedValue({ logs: [] });
  cloud.getSecurityStatus.mockResolvedValue({ twofa_bound: true });
  cloud.getUserContact.mockResolvedValue({ has_phone: false, has_email: false });
  cloud.getTeamAvatars.mockResolvedValue([]);
  for (const m of METHODS) if (cloud[m].getMockImplementation() === undefined) cloud[m].mockResolvedValue({});
  cloud.setToken.mockReturnValue(undefined);
}
