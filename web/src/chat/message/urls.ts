// Addresses of the cloud's files and pictures: made absolute, and checked before anything opens them.
import { cloudBaseUrl } from '../../cloud';

/** "http://" and "https://" addresses stay; anything else is a path on the cloud service. */
export function toAbsoluteUrl(url: string, base: string = cloudBaseUrl): string {
  return url.startsWith('http://') || url.startsWith('https://') ? url : base + url;
}

/** The address when it is a well-formed http(s) address; null for anything else. */
export function httpUrl(url: string): string | null {
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : null;
  } catch {
    return null;
  }
}

/** A file name fit for the Downloads folder: its last path part, no control characters. */
export function bareFileName(name: string): string {
  const last = name.split(/[/\\]/).pop() ?? '';
  const clean = [...last].filter((c) => c >= ' ' && c !== '\u007f').join('').trim();
  return clean === '' || clean === '.' || clean === '..' ? 'download' : clean;
}
