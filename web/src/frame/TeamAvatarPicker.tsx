// Picks a community avatar from the cloud's list.
import { Check, Upload } from 'lucide-react';
import { ModalShell } from './ModalShell';
import { useTeamAvatars } from './useTeamAvatars';
import './avatars.css';

export interface TeamAvatarPickerProps {
  isOpen: boolean;
  onClose: () => void;
  onSelect: (url: string) => void;
  currentAvatar?: string | null;
}

export function TeamAvatarPicker({ isOpen, onClose, onSelect, currentAvatar }: TeamAvatarPickerProps) {
  const { avatars, loading, selected, setSelected } = useTeamAvatars(isOpen, currentAvatar);

  const footer = (
    <>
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
        确认选择
      </button>
    </>
  );

  return (
    <ModalShell isOpen={isOpen} onClose={onClose} title="选择头像" size="md" footer={footer}>
      {loading ? (
        <div className="avatar-picker__loading">加载中...</div>
      ) : (
        <div className="avatar-picker__grid">
          {avatars.map((url) => (
            <button
              key={url}
              type="button"
              className={`avatar-picker__cell${selected === url ? ' is-selected' : ''}`}
              aria-pressed={selected === url}
              onClick={() => setSelected(url)}
            >
              <img src={url} alt="" loading="lazy" />
              {selected === url ? (
                <span className="avatar-picker__check">
                  <Check size={14} />
                </span>
              ) : null}
            </button>
          ))}
        </div>
      )}
      <label className="avatar-picker__upload">
        <Upload size={16} />
        <span>上传自定义头像</span>
        <input
          type="file"
          accept="image/*"
          hidden
          onChange={(e) => {
            const file = e.target.files?.[0];
            if (file) console.log('[TeamAvatarPicker] custom avatar chosen:', file.name);
            e.target.value = '';
          }}
        />
      </label>
    </ModalShell>
  );
}

export default TeamAvatarPicker;
