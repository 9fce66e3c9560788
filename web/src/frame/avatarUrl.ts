// Cloud avatar paths become addresses on the cloud service.
import { cloudBaseUrl } from '../cloud';

export function absoluteAvatarUrl(pathOrUrl: string, base: string = cloudBaseUrl): string {
  return pathOrUrl.startsWith('http') ? pathOrUrl : base + pathOrUrl;
}

/** The number in a file name without its extension ("/a/0307.jpg" → 307); NaN when there is none. */
export function fileNumber(pathOrUrl: string): number {
  const name = pathOrUrl.split(/[?#]/)[0].split('/').pop() ?? '';
  const stem = name.includes('.') ? name.slice(0, name.lastIndexOf('.')) : name;
  const digits = stem.match(/\d+/);
  return digits ? Number(digits[0]) : Number.NaN;
}

/** Sorted by the number in their file names, ascending; names without a number last. */
export function sortByFileNumber(paths: readonly string[]): string[] {
  const key = (p: string) => {
    const n = fileNumber(p);
    return Number.isNaN(n) ? Number.POSITIVE_INFINITY : n;
  };
  return [...paths].sort((a, b) => key(a) - key(b));
}
