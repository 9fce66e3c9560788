// The full-window picture viewer: veil, close button, the picture kept whole, and its download.
import { createPortal } from 'react-dom';
import { Check, Download, X } from 'lucide-react';
import { useEscapeLayer, useScrollLock } from '../../frame';
import { useImageViewer } from './useImageViewer';

export interface ImagePreviewDialogProps {
  isOpen: boolean;
  imageUrl: string;
  imageName?: string;
  onClose: () => void;
}

export function ImagePreviewDialog({ isOpen, imageUrl, imageName, onClose }: ImagePreviewDialogProps) {
  const viewer = useImageViewer(isOpen, imageUrl, imageName);
  useEscapeLayer(onClose, isOpen);
  useScrollLock(isOpen);
  if (!isOpen) return null;
  const { load, download } = viewer;
  return createPortal(
    <div className="image-preview" role="dialog" aria-label="图片预览" data-testid="image-preview" onClick={onClose}>
      <button type="button" className="image-preview__close" title="关闭 (ESC)" aria-label="关闭 (ESC)" onClick={onClose}>
        <X size={22} />
      </button>
      <div className="image-preview__stage" onClick={(e) => e.stopPropagation()}>
        {load === 'loading' ? (
          <div className="image-preview__status">
            <span className="spinner" />
            加载中...
          </div>
        ) : null}
        {load === 'error' ? (
          <div className="image-preview__status">
            图片加载失败
            <button type="button" className="link-button" onClick={viewer.retry}>
              点击重试
            </button>
          </div>
        ) : null}
        {load !== 'error' ? (
          <img
            key={viewer.attempt}
            className="image-preview__img"
            style={load === 'loaded' ? undefined : { display: 'none' }}
            src={imageUrl}
            alt={imageName || '图片预览'}
            draggable={false}
            onLoad={viewer.onLoad}
            onError={viewer.onError}
          />
        ) : null}
        {load === 'loaded' ? (
          <button
            type="button"
            className={`image-preview__download is-${download}`}
            title="下载图片"
            disabled={download !== 'idle'}
            onClick={viewer.startDownload}
          >
            {download === 'done' ? <Check size={16} /> : <Download size={16} className={download === 'triggered' ? 'is-bouncing' : undefined} />}
            {download === 'idle' ? '下载图片' : download === 'triggered' ? '下载中...' : '已触发下载'}
          </button>
        ) : null}
      </div>
    </div>,
    document.body,
  );
}
