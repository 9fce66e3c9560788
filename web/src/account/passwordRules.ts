// Password rules shared by registration and the password change.

const DIGITS_ONLY = /^[0-9]+$/;

function everyStep(chars: string[], step: number): boolean {
  for (let i = 1; i < chars.length; i++) {
    if (chars[i].charCodeAt(0) - chars[i - 1].charCodeAt(0) !== step) return false;
  }
  return true;
}

/** The first rule the password breaks, as the text shown to the user, or null when it passes. */
export function checkPasswordRules(password: string): string | null {
  const chars = Array.from(password);
  if (chars.length < 6) return '密码长度至少6位';
  if (chars.length > 20) return '密码长度不能超过20位';
  if (DIGITS_ONLY.test(password)) {
    if (chars.every((c) => c === chars[0])) return '密码不能为重复的数字';
    if (everyStep(chars, 1) || everyStep(chars, -1)) return '密码不能为连续的数字';
  }
  return null;
}
