// A time from the cloud as the user reads it: the Chinese date-time form on a 24-hour clock
// ("2026/12/17 12:53:36"), whatever language the web engine runs in.
import { textOf } from './textOf';

const FORMAT = new Intl.DateTimeFormat('zh-CN', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hourCycle: 'h23',
});

/** A time as milliseconds or any text `Date` reads; '' for none, the raw text when unreadable. */
export function localDateTime(value: unknown): string {
  if (value === undefined || value === null || value === '') return '';
  const date = new Date(typeof value === 'number' ? value : String(value));
  return Number.isNaN(date.getTime()) ? textOf(value) : FORMAT.format(date);
}
