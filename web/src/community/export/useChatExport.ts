// The export dialog's work: fetch the text, save it, report the path and the line count.
import { useState } from 'react';
import { errorText } from '../../shared';
import { useAppStore } from '../../store';
import { countLines, defaultExportPath } from './exportPath';
import { fetchExport, saveExport } from './exportRequest';

/** A failure's text form: an error shows as "Error: " and its message, a native failure as it is. */
function failureText(e: unknown): string {
  if (e instanceof Error) return e.message ? `Error: ${e.message}` : '导出失败';
  return errorText(e, '导出失败');
}

export function useChatExport(channelId: string, channelName: string) {
  const [path, setPath] = useState(() => defaultExportPath(channelName));
  const [exporting, setExporting] = useState(false);
  const [status, setStatus] = useState('');
  const [done, setDone] = useState(false);
  const [error, setError] = useState('');

  const run = async () => {
    if (exporting || !path.trim()) return;
    setExporting(true);
    setError('');
    setStatus('正在从服务器获取聊天记录...');
    try {
      const text = await fetchExport(channelId, useAppStore.getState().serverToken ?? '');
      setStatus('正在保存...');
      const written = await saveExport(path, text);
      setDone(true);
      setStatus(`已保存到 ${written}（${countLines(text)} 行）`);
    } catch (e) {
      setStatus('');
      setError(failureText(e));
    } finally {
      setExporting(false);
    }
  };

  return { path, setPath, exporting, status, done, error, run };
}
