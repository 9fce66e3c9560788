// Fetching a conversation's export text straight from the cloud, and saving it with the native
// `write_file` command. The fetch has its own time-out, so that the dialog never waits for ever.
import { cloudBaseUrl, cloudFetch } from '../../cloud';
import { invoke } from '../../native';

/** How long the cloud may take to produce and send the whole export. */
export const EXPORT_TIMEOUT_MS = 120_000;
export const EXPORT_TIMEOUT_TEXT = `导出超时：服务器 ${EXPORT_TIMEOUT_MS / 1000} 秒内没有返回聊天记录，请稍后重试`;

export async function fetchExport(channelId: string, token: string, timeoutMs = EXPORT_TIMEOUT_MS): Promise<string> {
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, timeoutMs);
  try {
    const res = await cloudFetch(`${cloudBaseUrl}/api/channels/${encodeURIComponent(channelId)}/export`, {
      headers: { Authorization: `Bearer ${token}` },
      signal: controller.signal,
    });
    if (!res.ok) {
      let body = '';
      try {
        body = await res.text();
      } catch {
        body = '';
      }
      throw new Error(body || '导出失败');
    }
    return await res.text();
  } catch (e) {
    // The time-out reads as it is, not as an error of the cloud.
    if (timedOut) throw EXPORT_TIMEOUT_TEXT;
    throw e;
  } finally {
    clearTimeout(timer);
  }
}

/** Writes the text; answers the path written ("~" expanded). */
export const saveExport = (path: string, content: string): Promise<string> => invoke<string>('write_file', { path, content });
