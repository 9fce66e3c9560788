// Input shapes the account forms accept.

/** A mainland mobile number as the cloud accepts it for codes and registration. */
export const PHONE_PATTERN = /^1[3-9]\d{9}$/;

/** An 11-digit number beginning with 1: an account text that logs in as a phone number. */
const PHONE_ACCOUNT = /^1\d{10}$/;

export type LoginType = 'email' | 'phone' | 'id';

/** How the cloud is to read the account text of a password login. */
export function loginTypeOf(account: string): LoginType {
  if (account.includes('@')) return 'email';
  if (PHONE_ACCOUNT.test(account)) return 'phone';
  return 'id';
}

/** Keeps decimal digits only, at most `max` of them. */
export function digitsOnly(text: string, max: number): string {
  return text.replace(/\D/g, '').slice(0, max);
}
