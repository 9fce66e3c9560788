// The app's daily log files: ~/.tidaro/logs/tidaro.log.<UTC date>.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

export function logDir(home) {
  return path.join(home, '.tidaro', 'logs');
}

// Text of every daily log file in date order ('' when there is none yet).
export function readLog(home) {
  const dir = logDir(home);
  if (!existsSync(dir)) return '';
  return readdirSync(dir)
    .filter((n) => /^tidaro\.log\.\d{4}-\d{2}-\d{2}$/.test(n))
    .sort()
    .map((n) => readFileSync(path.join(dir, n), 'utf8'))
    .join('');
}

// Removes ANSI colour sequences, so that assertions read the plain text.
export function stripAnsi(text) {
  return text.replace(/\x1b\[[0-9;]*m/g, '');
}
