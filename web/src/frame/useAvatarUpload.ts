// Uploads a picture chosen in the avatar dialog; the cloud's address of it, made absolute, is
// handed to `onUploaded`. A failed upload changes nothing.
import { useCallback, useState } from 'react';
import { cloudClient } from '../cloud';
import { absoluteAvatarUrl } from './avatarUrl';

function uploadedUrl(answer: unknown): string | null {
  if (!answer || typeof answer !== 'object') return null;
  const a = answer as { url?: unknown; data?: { url?: unknown } };
  const url = typeof a.url === 'string' ? a.url : typeof a.data?.url === 'string' ? a.data.url : null;
  return url ? absoluteAvatarUrl(url) : null;
}

export function useAvatarUpload(onUploaded: (url: string) => void) {
  const [uploading, setUploading] = useState(false);

  const upload = useCallback(
    async (file: File) => {
      setUploading(true);
      try {
        const url = uploadedUrl(await cloudClient.uploadBotAvatar(file));
        if (url) onUploaded(url);
      } catch (e) {
        console.error('[AvatarChangeDialog] upload failed:', e);
      } finally {
        setUploading(false);
      }
    },
    [onUploaded],
  );

  return { uploading, upload };
}
