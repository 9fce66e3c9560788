// Sending a file to the cloud for the composer: at most 10 MB, posted with the user's token. The
// answer's address becomes file markup in the field; nothing is sent until the user sends.
export const MAX_UPLOAD_BYTES = 10 * 1024 * 1024;
export const TOO_LARGE_TOAST = '文件大小不能超过 10MB';

export interface UploadDeps {
  baseUrl: string;
  token: string | null;
  fetch: (url: string, init?: RequestInit) => Promise<Response>;
  toast(message: string, type: 'error'): void;
}

/** The uploaded file's address, or null (refused, failed; the reason is shown or logged). */
export async function uploadComposerFile(file: File, deps: UploadDeps): Promise<string | null> {
  if (file.size > MAX_UPLOAD_BYTES) {
    deps.toast(TOO_LARGE_TOAST, 'error');
    return null;
  }
  try {
    const form = new FormData();
    form.append('file', file);
    const response = await deps.fetch(`${deps.baseUrl}/api/upload/file`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${deps.token ?? ''}` },
      body: form,
    });
    if (!response.ok) {
      console.error('Upload failed:', response.status, await response.text().catch(() => ''));
      return null;
    }
    const answer = (await response.json()) as { url?: unknown; files?: { url?: unknown }[] };
    const url = answer.files?.[0]?.url ?? answer.url;
    if (typeof url !== 'string' || url === '') {
      console.error('No URL in response:', answer);
      return null;
    }
    return url;
  } catch (e) {
    console.error('Upload error:', e);
    return null;
  }
}

/** A file name as file markup can hold it: no "]" (it would end the name), no line breaks. */
export const markupSafeName = (name: string): string => name.replace(/[\]\r\n]/g, '_');

/** An address as file markup can hold it: no ")" or blanks (they would end or split it). */
export const markupSafeUrl = (url: string): string => url.replace(/[)\s]/g, (c) => encodeURIComponent(c));
