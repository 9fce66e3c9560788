// Hands addresses to the desktop's default handler (within the opener's allowed schemes).
import { op } from './commands';

export function openUrl(url: string): Promise<null> {
  return op<null>('opener.open_url', { url });
}

export function revealItemInDir(path: string): Promise<null> {
  return op<null>('opener.reveal_item_in_dir', { path });
}
