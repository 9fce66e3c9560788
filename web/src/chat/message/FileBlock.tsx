// One file of a message: a picture thumbnail (click: the viewer) or a download card.
import { useFileDownload } from './useFileDownload';
import type { MessageFile } from './fileMarkup';
import { httpUrl, toAbsoluteUrl } from './urls';

export interface FileBlockProps {
  file: MessageFile;
  onImageClick: (url: string, name: string) => void;
}

export function FileBlock({ file, onImageClick }: FileBlockProps) {
  const { download } = useFileDownload();
  const url = httpUrl(toAbsoluteUrl(file.url));
  if (file.isImage && url) {
    return (
      <button type="button" className="message-image" title={file.name} onClick={() => onImageClick(url, file.name)}>
        <img src={url} alt={file.name} loading="lazy" draggable={false} />
        <span className="message-image__veil">点击查看大图</span>
      </button>
    );
  }
  return (
    <button type="button" className="message-file" disabled={!url} onClick={() => url && void download(url, file.name)}>
      <span className="message-file__icon" aria-hidden>
        📄
      </span>
      <span className="message-file__text">
        <span className="message-file__name">{file.name}</span>
        <span className="message-file__hint">点击下载</span>
      </span>
    </button>
  );
}
