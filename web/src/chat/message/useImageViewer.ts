// The picture viewer's two states: whether the picture has loaded, and the download button's
// "idle" → "triggered" → (800 ms) "done" → (3 s after the click) "idle" again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { downloadFile } from './useFileDownload';

export type LoadState = 'loading' | 'loaded' | 'error';
export type DownloadState = 'idle' | 'triggered' | 'done';

export const DOWNLOAD_DONE_MS = 800;
export const DOWNLOAD_RESET_MS = 3000;

export function useImageViewer(isOpen: boolean, imageUrl: string, imageName?: string) {
  const [load, setLoad] = useState<LoadState>('loading');
  const [download, setDownload] = useState<DownloadState>('idle');
  const [attempt, setAttempt] = useState(0);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  const clearTimers = () => {
    for (const t of timers.current) clearTimeout(t);
    timers.current = [];
  };

  useEffect(() => {
    if (!isOpen) return;
    setLoad('loading');
    setDownload('idle');
    clearTimers();
  }, [isOpen, imageUrl]);

  useEffect(() => clearTimers, []);

  const startDownload = useCallback(() => {
    if (download !== 'idle') return;
    setDownload('triggered');
    void downloadFile(imageUrl, imageName ?? '');
    timers.current.push(setTimeout(() => setDownload('done'), DOWNLOAD_DONE_MS));
    timers.current.push(setTimeout(() => setDownload('idle'), DOWNLOAD_RESET_MS));
  }, [download, imageUrl, imageName]);

  return {
    load,
    download,
    /** Changes whenever the picture must load afresh (a retry). */
    attempt,
    onLoad: useCallback(() => setLoad('loaded'), []),
    onError: useCallback(() => setLoad('error'), []),
    retry: useCallback(() => {
      setLoad('loading');
      setAttempt((n) => n + 1);
    }, []),
    startDownload,
  };
}
