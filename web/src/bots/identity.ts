// A bot's local agent: its id made from the bot's name, the id rule, and the IDENTITY.md text
// that carries the bot's name.
import { pinyin } from 'pinyin-pro';

/** Letters, digits, "_" and "-", the first a letter or digit, 1 to 64 characters. */
export const AGENT_ID_PATTERN = /^[a-z0-9][a-z0-9_-]{0,63}$/i;
export const AGENT_ID_RULE_TEXT = 'Agent ID 只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64';

export const isValidAgentId = (id: string): boolean => AGENT_ID_PATTERN.test(id);

/** What an Agent ID field keeps of what the user types. */
export const agentIdInput = (text: string): string => text.replace(/[^a-zA-Z0-9_-]/g, '');

/** The agent id for a bot's name: its toneless pinyin run together, lower case, ASCII only. */
export function agentIdFromName(name: string): string {
  if (!name) return '';
  const syllables = pinyin(name, { toneType: 'none', type: 'array', v: true });
  return syllables
    .join('')
    .toLowerCase()
    .replace(/[^a-z0-9_-]/g, '');
}

const NAME_LINE_PREFIX = '- **Name:**';
const nameLine = (name: string) => `${NAME_LINE_PREFIX} ${name}`;

/** The identity file's whole text when the user wrote none. */
export const bareIdentity = (name: string): string => `# IDENTITY.md - ${name}\n\n${nameLine(name)}\n`;

/** The identity text with the bot's name in its name line (replaced, inserted or prepended). */
export function buildIdentityContent(text: string, name: string): string {
  if (!text.trim()) return bareIdentity(name);
  const lines = text.split('\n');
  const existing = lines.findIndex((l) => l.startsWith(NAME_LINE_PREFIX));
  if (existing >= 0) {
    lines[existing] = nameLine(name);
    return lines.join('\n');
  }
  if (/^[ \t]*#/.test(lines[0]) && lines.length > 1 && lines[1] === '') {
    return [lines[0], '', nameLine(name), ...lines.slice(2)].join('\n');
  }
  return `${nameLine(name)}\n\n${text}`;
}

const NAME_FORMS: readonly RegExp[] = [
  /^- +\*\*Name:\*\*[ \t]*(.*)$/m,
  /^- +\*\*名字:\*\*[ \t]*(.*)$/m,
  /^\*\*Name:\*\*[ \t]*(.*)$/m,
  /^\*\*名字:\*\*[ \t]*(.*)$/m,
  /^name:[ \t]*(.*)$/im,
  /^名字:[ \t]*(.*)$/m,
];

/** The name an identity text gives, or the empty text. */
export function identityNameOf(text: string): string {
  for (const form of NAME_FORMS) {
    const found = form.exec(text);
    if (found) return found[1].trim();
  }
  return '';
}
