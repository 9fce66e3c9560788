// The export's proposed path and its line count. The conversation's name becomes one safe file-name
// component: no "/" or "\", no NUL or other control characters, not "." or "..", no leading "-" or
// "~"; what is left blank becomes "聊天记录".

const isUnsafe = (ch: string): boolean => ch === '/' || ch === '\\' || ch.charCodeAt(0) < 0x20 || ch === '\u007f';

/** The name as one file-name component. */
export function safeFileName(name: string): string {
  let safe = Array.from(name, (ch) => (isUnsafe(ch) ? '_' : ch)).join('').trim();
  safe = safe.replace(/^[-~.]+/, '');
  return safe === '' ? '聊天记录' : safe;
}

/** Today's date as the first ten characters of the ISO time (UTC), e.g. 2026-03-07. */
export const isoDay = (now: Date): string => now.toISOString().slice(0, 10);

/** "~/Desktop/<name>_<date>.txt" */
export const defaultExportPath = (channelName: string, now: Date = new Date()): string =>
  `~/Desktop/${safeFileName(channelName)}_${isoDay(now)}.txt`;

/** The pieces the text falls into at each line feed (a final line feed counts one more, empty line). */
export const countLines = (text: string): number => text.split('\n').length;
