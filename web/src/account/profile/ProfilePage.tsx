// Settings page "profile": name, status, introduction and avatar.
import { useState } from 'react';
import { Camera, Loader2, Save } from 'lucide-react';
import { TeamAvatarPicker } from '../../frame';
import { avatarSrc } from '../avatarPath';
import { FormMessage } from '../ui/FormMessage';
import { LoadFailed } from '../ui/LoadState';
import { UserAvatar } from '../ui/UserAvatar';
import { STATUS_CHOICES, useProfile } from './useProfile';
import '../ui/settingsPage.css';
import './profile.css';

export interface ProfilePageProps {
  userId: string;
}

export function ProfilePage({ userId }: ProfilePageProps) {
  const p = useProfile(userId);
  const [pickerOpen, setPickerOpen] = useState(false);
  return (
    <div className="settings-page profile-page">
      <header className="settings-page__header">
        <h2 className="settings-page__title">个人资料</h2>
      </header>

      <section className="settings-card profile-page__avatar-row">
        <button
          type="button"
          className="profile-page__avatar"
          aria-label="更换头像"
          onClick={() => setPickerOpen(true)}
        >
          <UserAvatar avatar={p.avatar} name={p.name} size={72} />
          <span className="profile-page__avatar-overlay">
            <Camera size={20} />
          </span>
        </button>
        <div className="profile-page__avatar-text">
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={() => setPickerOpen(true)}>
            <Camera size={15} />
            更换头像
          </button>
          <p className="settings-hint">推荐上传正方形图片</p>
          {p.avatarNotice === 'pending' ? <p className="profile-page__pending">新头像已选择，点击保存生效</p> : null}
          {p.avatarNotice === 'saved' ? <p className="profile-page__saved">新头像已保存</p> : null}
        </div>
      </section>

      <section className="settings-card settings-form">
        {p.profile.state === 'failed' ? <LoadFailed text="个人资料加载失败，暂不能保存" onRetry={p.retryLoad} /> : null}
        <label className="settings-field">
          <span className="settings-field__label">用户名</span>
          <input className="settings-input" data-testid="profile-name" value={p.name} onChange={(e) => p.setName(e.target.value)} />
        </label>

        <div className="settings-field">
          <span className="settings-field__label">状态</span>
          <div className="profile-page__statuses" role="radiogroup" aria-label="状态">
            {STATUS_CHOICES.map((choice) => (
              <button
                key={choice.value}
                type="button"
                role="radio"
                aria-checked={p.status === choice.value}
                className={`profile-status${p.status === choice.value ? ' is-active' : ''}`}
                onClick={() => p.setStatus(choice.value)}
              >
                <span className={`profile-status__dot profile-status__dot--${choice.value}`} />
                {choice.label}
              </button>
            ))}
          </div>
        </div>

        <label className="settings-field">
          <span className="settings-field__label">个人简介</span>
          <textarea
            className="settings-input settings-textarea"
            rows={3}
            data-testid="profile-bio"
            placeholder={p.profile.state === 'loading' ? '加载中...' : '介绍一下自己...'}
            disabled={p.profile.state !== 'ready'}
            value={p.bio}
            onChange={(e) => p.setBio(e.target.value)}
          />
        </label>

        <FormMessage error={p.error} />

        <div className="settings-actions">
          <button
            type="button"
            className={`tdr-btn ${p.saved ? 'tdr-btn--success' : 'tdr-btn--primary'}`}
            disabled={!p.canSave}
            data-testid="profile-save"
            onClick={() => void p.save()}
          >
            {p.saving ? <Loader2 size={15} className="settings-spin" /> : p.saved ? null : <Save size={15} />}
            {p.saving ? '保存中...' : p.saved ? '保存成功 ✓' : '保存更改'}
          </button>
        </div>
      </section>

      <TeamAvatarPicker
        isOpen={pickerOpen}
        onClose={() => setPickerOpen(false)}
        onSelect={p.pickAvatar}
        currentAvatar={avatarSrc(p.avatar) || null}
      />
    </div>
  );
}
