// The signed-in user's avatar, name and id; the avatar opens the picker.
import { useState } from 'react';
import { Camera } from 'lucide-react';
import { TeamAvatarPicker } from '../../frame';
import { useAppStore } from '../../store';
import { avatarSrc } from '../avatarPath';
import { UserAvatar } from '../ui/UserAvatar';
import { useIdentityAvatar } from './useIdentityAvatar';

export interface IdentityCardProps {
  userId: string;
  accountName?: string;
  accountId?: string;
}

export function IdentityCard({ userId, accountName, accountId }: IdentityCardProps) {
  const user = useAppStore((s) => s.serverUser);
  const [pickerOpen, setPickerOpen] = useState(false);
  const name = accountName || user?.username || '用户名';

  const saveAvatar = useIdentityAvatar(userId);

  return (
    <section className="settings-card account-identity">
      <button type="button" className="account-identity__avatar" aria-label="更换头像" onClick={() => setPickerOpen(true)}>
        <UserAvatar avatar={user?.avatar} name={name} size={64} />
        <span className="account-identity__camera">
          <Camera size={13} />
        </span>
      </button>
      <div className="account-identity__text">
        <span className="account-identity__name">{name}</span>
        <span className="account-identity__id">ID: {accountId || userId}</span>
      </div>
      <TeamAvatarPicker
        isOpen={pickerOpen}
        onClose={() => setPickerOpen(false)}
        onSelect={(url) => void saveAvatar(url)}
        currentAvatar={avatarSrc(user?.avatar) || null}
      />
    </section>
  );
}
