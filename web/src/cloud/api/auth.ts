// Sign-up, sign-in and verification codes.
import type { CloudCore } from '../core';
import { enc, post } from '../requestInit';
import type { AuthResult, CloudRecord, LoginBody, LoginResult, RegisterBody } from '../types';

export const authApi = (core: CloudCore) => ({
  register: (body: RegisterBody) => core.request<AuthResult>('/api/auth/register', post(body)),
  checkPhone: (phone: string) =>
    core.request<{ registered: boolean }>(`/api/auth/phone/check?phone=${enc(phone)}`),
  validateInviteCode: (code: string) =>
    core.request<{ valid: boolean; message?: string }>(`/api/auth/invite/validate?code=${enc(code)}`),
  login: (body: LoginBody) => core.request<LoginResult>('/api/auth/login', post(body)),
  verifyDevice: (challengeToken: string, code: string, method: string) =>
    core.request<AuthResult>('/api/auth/verify-device', post({ challenge_token: challengeToken, code, method })),
  sendVerificationCode: (target: string, verificationType: 'phone' | 'email') =>
    core.request<CloudRecord>('/api/auth/verification/send', post({ target, verification_type: verificationType })),
  verifyCode: (target: string, verificationType: 'phone' | 'email', code: string) =>
    core.request<CloudRecord>(
      '/api/auth/verification/verify',
      post({ target, verification_type: verificationType, code }),
    ),
});
