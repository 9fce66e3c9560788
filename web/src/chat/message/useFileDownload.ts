// Saving a file of a message: fetched, then handed to the web view as a download of the page's own
// object address (saved in the Downloads folder under a bare name). When the fetch fails the address
// opens outside the window instead. Only http(s) addresses are touched.
import { useCallback } from 'react';
import { bareFileName, httpUrl } from './urls';

/** Opens an http(s) address in the desktop's browser; anything else is refused. */
export function openOutside(url: string): boolean {
  const safe = httpUrl(url);
  if (!safe) {
    console.warn('[MessageItem] refused to open a non-http address');
    return false;
  }
  window.open(safe, '_blank', 'noopener,noreferrer');
  return true;
}

export async function downloadFile(url: string, name: string): Promise<void> {
  const safe = httpUrl(url);
  if (!safe) {
    console.warn('[MessageItem] refused to download a non-http address');
    return;
  }
  try {
    const response = await fetch(safe);
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const objectUrl = URL.createObjectURL(await response.blob());
    const link = document.createElement('a');
    link.href = objectUrl;
    link.download = bareFileName(name);
    link.rel = 'noopener';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(objectUrl), 60_000);
  } catch (e) {
    console.warn('[MessageItem] download failed, opening the address instead:', e);
    openOutside(safe);
  }
}

export function useFileDownload() {
  return { download: useCallback(downloadFile, []), openOutside: useCallback(openOutside, []) };
}
