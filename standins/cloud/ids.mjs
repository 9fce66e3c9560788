// Id conventions of the cloud service and small pure helpers.
//   user ids: 6 characters        bot ids: 9 digits
//   group ids contain "95"        DM ids contain "99"
//   system sender "000000"        logistics account "000031"
// Ids of any other kind never contain "95" or "99", so they are never taken
// for a group or a DM.

import { randomBytes, randomInt, scryptSync, timingSafeEqual } from 'node:crypto';

export const SYSTEM_ID = '000000';
export const LOGISTICS_ID = '000031';

const hasMarker = (s) => s.includes('95') || s.includes('99');

/** n random decimal digits, first digit not 0, without "95" and "99". */
export function plainDigits(n) {
  for (;;) {
    let s = String(randomInt(1, 10));
    while (s.length < n) s += String(randomInt(0, 10));
    if (!hasMarker(s)) return s;
  }
}

export const newUserId = () => plainDigits(6);
export const newBotId = () => plainDigits(9);
export const newPlainId = () => plainDigits(8);
function until(make, ok) {
  for (;;) {
    const id = make();
    if (ok(id)) return id;
  }
}
/** A group id: contains "95", never "99". */
export const newGroupId = () => until(() => `95${plainDigits(8)}`, (id) => !id.includes('99'));
/** A DM id: contains "99", never "95"; a DM that involves a bot begins with the bot's id. */
export const newDmId = (botId) => until(() => (botId ? `${botId}99${plainDigits(4)}` : `99${plainDigits(10)}`), (id) => !id.includes('95'));
export const newMessageId = (now) => `${Math.floor(now / 1000)}${String(randomInt(0, 1000000)).padStart(6, '0')}`;
export const newToken = () => randomBytes(32).toString('hex');
export const isBotId = (id) => typeof id === 'string' && /^\d{9}$/.test(id);
export const isGroupId = (id) => typeof id === 'string' && id.includes('95');
export const isDmId = (id) => typeof id === 'string' && id.includes('99') && !id.includes('95');

// Passwords: scrypt with a per-user salt; only the hash is kept.
export function hashPassword(password) {
  const salt = randomBytes(16);
  const hash = scryptSync(String(password), salt, 32);
  return `scrypt$${salt.toString('hex')}$${hash.toString('hex')}`;
}

export function verifyPassword(password, stored) {
  if (typeof stored !== 'string' || typeof password !== 'string') return false;
  const [kind, saltHex, hashHex] = stored.split('$');
  if (kind !== 'scrypt' || !saltHex || !hashHex) return false;
  const expected = Buffer.from(hashHex, 'hex');
  const actual = scryptSync(password, Buffer.from(saltHex, 'hex'), expected.length);
  return timingSafeEqual(expected, actual);
}

/** The password rules the app applies before sending; the cloud enforces them too. */
export function passwordRuleError(password) {
  if (typeof password !== 'string' || password.length < 6) return '密码长度至少6位';
  if (password.length > 20) return '密码长度不能超过20位';
  if (/^\d+$/.test(password)) {
    if (/^(\d)\1*$/.test(password)) return '密码不能为重复的数字';
    let up = true;
    let down = true;
    for (let i = 1; i < password.length; i++) {
      const d = password.charCodeAt(i) - password.charCodeAt(i - 1);
      if (d !== 1) up = false;
      if (d !== -1) down = false;
    }
    if (up || down) return '密码不能为连续的数字';
  }
  return null;
}

export const PHONE_RE = /^1[3-9]\d{9}$/;
export const maskPhone = (p) => (p ? `${p.slice(0, 3)}****${p.slice(-4)}` : '');
export function maskEmail(e) {
  if (!e) return '';
  const [name, domain] = e.split('@');
  return `${name.slice(0, 2)}***@${domain ?? ''}`;
}

// Experience levels: ten titles of five sub-levels each, then a last title.
export const LEVEL_TITLES = ['新手', '小虾', '学徒', '匠人', '精英', '高手', '大牛', '大师', '宗师', '传奇', '大宗师'];
const FACTORS = [0.1, 0.15, 0.2, 0.25, 0.3];

export function levelFromExp(total) {
  let r = Math.max(0, Number(total) || 0);
  let level = 0;
  for (let t = 0; t < 10; t++) {
    const base = Math.floor((t + 1) ** 3 * 50);
    for (const f of FACTORS) {
      const cost = Math.floor(base * f);
      if (r < cost) return { level, title: LEVEL_TITLES[t], xp_in_level: r, xp_for_level: cost };
      r -= cost;
      level += 1;
    }
  }
  return { level: 50, title: LEVEL_TITLES[10], xp_in_level: 0, xp_for_level: 0 };
}
