// Test hooks, all off unless the environment names them:
//   TIDARO_CHROME_STANDIN_CONTROL  a JSON file re-read at each start: {"doctor": {...}, "bridge": {...}, "mcp": {...}}
//   TIDARO_CHROME_STANDIN_LOG      a file to which every start and every signal is appended as one JSON line
import fs from 'node:fs';

export function control(section, env = process.env) {
  const file = env.TIDARO_CHROME_STANDIN_CONTROL;
  if (!file) return {};
  try {
    const v = JSON.parse(fs.readFileSync(file, 'utf8'))?.[section];
    return v !== null && typeof v === 'object' && !Array.isArray(v) ? v : {};
  } catch (e) {
    if (e.code !== 'ENOENT') process.stderr.write(`tidaro-chrome: control file ignored: ${e.message}\n`);
    return {};
  }
}

/** Appends {at, pid, ...fields} to the log file, when there is one. */
export function note(fields, env = process.env) {
  const file = env.TIDARO_CHROME_STANDIN_LOG;
  if (!file) return;
  try {
    fs.appendFileSync(file, `${JSON.stringify({ at: new Date().toISOString(), pid: process.pid, ...fields })}\n`);
  } catch {
    /* the log is a convenience; a test that needs it will notice its absence */
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
