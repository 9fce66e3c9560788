// Avatars as the cloud stores them (a path below the service) and as the page shows them.
import { cloudBaseUrl } from '../cloud';
import { absoluteAvatarUrl } from '../frame';

/** The path the cloud stores: the address without the cloud base URL in front. */
export function cloudAvatarPath(url: string, base: string = cloudBaseUrl): string {
  return base && url.startsWith(base) ? url.slice(base.length) : url;
}

/** An address the page can show, or '' when there is no avatar. */
export function avatarSrc(pathOrUrl: string | null | undefined): string {
  return pathOrUrl ? absoluteAvatarUrl(pathOrUrl) : '';
}
