// The browser connection section's work: preparing the package (install, then MCP registration,
// then making sure its bridge runs), re-preparing on request, copying the extension's folder and
// opening the browser's extension page.
import { useCallback, useEffect, useRef, useState } from 'react';
import { showToast } from '../frame';
import { errorText } from '../shared';
import {
  copyText,
  copyTextOnceKnown,
  ensureTidaroChromeBridge,
  installTidaroChrome,
  openExtensionsPage,
  registerTidaroChromeMcp,
  type BridgeCheck,
  type ChromeInstall,
  type McpRegistration,
} from './browserCommands';
import type { Outcome } from './connectionStatus';

export const COPIED_MARK_MS = 2000;

async function settle<T>(call: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return { value: await call() };
  } catch (error) {
    return { error };
  }
}

export function useBrowserConnection() {
  const [prepared, setPrepared] = useState<ChromeInstall | null>(null);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const [copied, setCopied] = useState(false);
  const [mcp, setMcp] = useState<Outcome<McpRegistration>>();
  const [bridge, setBridge] = useState<Outcome<BridgeCheck>>();
  const live = useRef(true);
  const started = useRef(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The running preparation: a new one starts only after it, so two never overlap (their bridge
  // checks would race to start two bridges, and the older answers would land last).
  const running = useRef<Promise<void>>(Promise.resolve());

  /** Registration and bridge after an installation; their failures are states, never errors. */
  const connect = useCallback(async () => {
    setMcp(undefined);
    setBridge(undefined);
    const registered = await settle(registerTidaroChromeMcp);
    if (live.current) setMcp(registered);
    const checked = await settle(ensureTidaroChromeBridge);
    if (live.current) setBridge(checked);
  }, []);

  useEffect(() => {
    live.current = true;
    if (!started.current) {
      started.current = true;
      setBusy(true);
      running.current = (async () => {
        try {
          const answer = await installTidaroChrome(false);
          if (live.current) setPrepared(answer);
        } catch (e) {
          if (live.current) setError(errorText(e));
        }
        if (live.current) setBusy(false);
        await connect();
      })();
    }
    return () => {
      live.current = false;
      if (copiedTimer.current) clearTimeout(copiedTimer.current);
    };
  }, [connect]);

  const rePrepare = useCallback(async () => {
    setBusy(true);
    setError('');
    const previous = running.current;
    const run = (async () => {
      await previous;
      try {
        const answer = await installTidaroChrome(true);
        if (!live.current) return;
        setPrepared(answer);
        await connect();
        showToast('已重新准备好浏览器控件', 'success');
      } catch (e) {
        if (!live.current) return;
        setError(errorText(e));
        showToast('准备失败，请看下方说明', 'error');
      } finally {
        if (live.current) setBusy(false);
      }
    })();
    running.current = run;
    await run;
  }, [connect]);

  const showCopied = useCallback(() => {
    if (!live.current) return;
    setCopied(true);
    if (copiedTimer.current) clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MARK_MS);
  }, []);

  const copyPath = useCallback(async () => {
    try {
      await copyText(prepared?.extensionDir ?? '');
      showCopied();
    } catch {
      showToast('复制失败，请手动选中复制', 'error');
    }
  }, [prepared, showCopied]);

  const openExtensions = useCallback(async () => {
    const opened = openExtensionsPage().then(
      () => true,
      () => false,
    );
    // Started inside the click; it gets the path only when the desktop refused to open the page.
    const path = prepared?.extensionDir ?? '';
    const copying = copyTextOnceKnown(
      opened.then((ok) => (ok ? Promise.reject(new Error('the extension page opened')) : path)),
    );
    if (await opened) {
      copying.catch(() => undefined);
      showToast('已尝试打开扩展页；没反应就手动打开 chrome://extensions', 'success');
      return;
    }
    try {
      await copying;
      showCopied();
    } catch {
      showToast('复制失败，请手动选中复制', 'error');
    }
    showToast('已复制扩展路径 —— 请手动打开 chrome://extensions 粘贴', 'success');
  }, [prepared, showCopied]);

  const ready = Boolean(prepared?.extensionDir) && !error;
  return { prepared, error, busy, copied, ready, mcp, bridge, rePrepare, copyPath, openExtensions };
}
