// Changes an avatar: a template, or an uploaded picture; shows the choice before confirming.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { ImageUp, X } from 'lucide-react';
import { useEscapeLayer } from './escapeStack';
import { TemplateAvatarGrid } from './TemplateAvatarGrid';
import { useAvatarUpload } from './useAvatarUpload';
import './avatars.css';

export interface AvatarChangeDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSelect: (url: string) => void;
  currentAvatarUrl?: string | null;
  fallbackLetter?: string;
  title?: string;
}

export function AvatarChangeDialog({
  isOpen,
  onClose,
  onSelect,
  currentAvatarUrl,
  fallbackLetter,
  title = '更换头像',
}: AvatarChangeDialogProps) {
  const [selected, setSelected] = useState<string | null>(null);
  const { uploading, upload } = useAvatarUpload(setSelected);
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (isOpen) setSelected(null);
  }, [isOpen]);
  useEscapeLayer(onClose, isOpen);

  if (!isOpen) return null;

  const preview = selected ?? currentAvatarUrl ?? null;
  return createPortal(
    <div
      className="avatar-change__backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div className="avatar-change" role="dialog" aria-modal="true" aria-label={title}>
        <header className="avatar-change__header">
          <h2>{title}</h2>
          <button type="button" className="tdr-icon-btn" aria-label="关闭" onClick={onClose}>
            <X size={18} />
          </button>
        </header>
        <div className="avatar-change__preview">
          <div className="avatar-change__image">
            {preview ? <img src={preview} alt="" /> : <span>{fallbackLetter || '?'}</span>}
          </div>
          <span className="avatar-change__caption">{selected ? '预览' : '当前头像'}</span>
        </div>
        <TemplateAvatarGrid selectedUrl={selected} onSelect={setSelected} />
        <footer className="avatar-change__footer">
          <button
            type="button"
            className="tdr-btn tdr-btn--secondary"
            disabled={uploading}
            onClick={() => fileInput.current?.click()}
          >
            <ImageUp size={16} />
            上传图片
          </button>
          <input
            ref={fileInput}
            type="file"
            accept="image/*"
            hidden
            data-testid="avatar-upload-input"
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) void upload(file);
            }}
          />
          <span className="avatar-change__spacer" />
          <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
            取消
          </button>
          <button
            type="button"
            className="tdr-btn tdr-btn--primary"
            disabled={!selected}
            onClick={() => {
              if (!selected) return;
              onSelect(selected);
              onClose();
            }}
          >
            确定
          </button>
        </footer>
      </div>
    </div>,
    document.body,
  );
}

export default AvatarChangeDialog;
