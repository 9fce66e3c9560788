// Picks a community avatar from the cloud's list.
import { useEffect, useState } from 'react';
import { Check, Upload } from 'lucide-react';
import { cloudClient } from '../cloud';
import { listOf } from '../cloud/normalize';
import { absoluteAvatarUrl, sortByFileNumber } from './avatarUrl';
import { ModalShell } from './ModalShell';
import './avatars.css';

export interface TeamAvatarPickerProps {
  isOpen: boolean;
  onClose: () => void;
  onSelect: (url: string) => void;
  currentAvatar?: string | null;
}

function avatarPath(entry: unknown): string | null {
  if (typeof entry === 'string') return entry;
  if (entry && typeof entry === 'object') {
    const { url, path } = entry as { url?: unknown; path?: unknown };
    if (typeof url === 'string') return url;
    if (typeof path === 'string') return path;
  }
  return null;
}

export async function loadTeamAvatars(): Promise<string[]> {
  const paths = listOf<unknown>(await cloudClient.getTeamAvatars())
    .map(avatarPath)
    .filter((p): p is string => p !== null);
  return sortByFileNumber(paths).map((p) => absoluteAvatarUrl(p));
}

export function TeamAvatarPicker({ isOpen, onClose, onSelect, currentAvatar }: TeamAvatarPickerProps) {
  const [avatars, setAvatars] = useState<string[]>([]);
  const [loading, setLoading] = useState(false);
  const [selected, setSelected] = useState<string | null>(null);

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    setSelected(currentAvatar || null);
    setLoading(true);
    loadTeamAvatars()
      .then((list) => live && setAvatars(list))
      .catch((e: unknown) => {
        console.error('Failed to load avatars:', e);
        if (live) setAvatars([]);
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [isOpen, currentAvatar]);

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
