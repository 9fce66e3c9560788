// A round user avatar: the picture when there is one, else the name's first letter.
import { avatarSrc } from '../avatarPath';

export interface UserAvatarProps {
  avatar?: string | null;
  name?: string;
  size?: number;
  className?: string;
}

export function UserAvatar({ avatar, name, size = 80, className }: UserAvatarProps) {
  const src = avatarSrc(avatar);
  const letter = (name?.trim()[0] ?? 'U').toUpperCase();
  return (
    <span
      className={`user-avatar${className ? ` ${className}` : ''}`}
      style={{ width: size, height: size, fontSize: Math.round(size * 0.4) }}
    >
      {src ? <img src={src} alt="" draggable={false} /> : <span aria-hidden="true">{letter}</span>}
    </span>
  );
}
