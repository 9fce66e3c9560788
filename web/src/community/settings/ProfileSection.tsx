// The section "社团资料": the community's icon, name and description, saved with "保存修改".
import { useState } from 'react';
import { Camera } from 'lucide-react';
import { absoluteAvatarUrl, TeamAvatarPicker } from '../../frame';
import type { useCommunityProfile } from './useCommunityProfile';

export interface ProfileSectionProps {
  profile: ReturnType<typeof useCommunityProfile>;
  /** The user's level lets the cloud accept the change (a community admin or the owner). */
  canEdit: boolean;
}

export function ProfileSection({ profile, canEdit }: ProfileSectionProps) {
  const [picking, setPicking] = useState(false);
  const initial = (Array.from(profile.name.trim())[0] ?? '?').toUpperCase();
  return (
    <section className="admin-profile" data-testid="community-profile">
      <div className="admin-profile__icon">
        <span className="admin-profile__circle">
          {profile.icon ? <img src={absoluteAvatarUrl(profile.icon)} alt="" /> : <span>{initial}</span>}
        </span>
        {canEdit ? (
          <button type="button" className="admin-profile__camera" title="更换图标" aria-label="更换图标" onClick={() => setPicking(true)}>
            <Camera size={14} />
          </button>
        ) : null}
      </div>
      {canEdit ? <p className="admin-profile__hint">点击相机图标修改</p> : null}
      <label className="admin-field">
        <span className="admin-field__label">社团名称</span>
        <input
          className="admin-input"
          value={profile.name}
          readOnly={!canEdit}
          onChange={(e) => profile.setName(e.target.value)}
          data-testid="community-name"
        />
      </label>
      <label className="admin-field">
        <span className="admin-field__label">社团描述</span>
        <textarea
          className="admin-input"
          rows={4}
          value={profile.description}
          readOnly={!canEdit}
          onChange={(e) => profile.setDescription(e.target.value)}
        />
      </label>
      {canEdit ? (
        <button
          type="button"
          className="tdr-btn tdr-btn--primary"
          disabled={profile.saving || !profile.name.trim()}
          onClick={() => void profile.save()}
          data-testid="community-save"
        >
          {profile.saving ? '保存中...' : '保存修改'}
        </button>
      ) : (
        <p className="admin-note">仅社团管理员和团主可以修改社团资料。</p>
      )}
      <TeamAvatarPicker isOpen={picking} onClose={() => setPicking(false)} onSelect={profile.setIcon} currentAvatar={profile.icon} />
    </section>
  );
}
