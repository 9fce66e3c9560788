// A person's or bot's picture, else the first character of the name on a colour of the name.
import { absoluteAvatarUrl } from '../../frame';

const COLORS = ['#5865F2', '#3BA55D', '#FAA61A', '#ED4245', '#EB459E', '#7289DA', '#1ABC9C', '#99AAB5'];

export const letterColor = (name: string): string => COLORS[(name || '?').codePointAt(0)! % COLORS.length];

export const firstLetter = (name: string | null | undefined, fallback = '?'): string =>
  (Array.from((name ?? '').trim())[0] ?? fallback).toUpperCase();

export interface PersonAvatarProps {
  avatar?: string | null;
  name: string;
  size: number;
  /** A rounded square instead of a circle. */
  square?: boolean;
  className?: string;
}

export function PersonAvatar({ avatar, name, size, square, className }: PersonAvatarProps) {
  return (
    <span
      className={`person-avatar${square ? ' person-avatar--square' : ''}${className ? ` ${className}` : ''}`}
      style={{ width: size, height: size, fontSize: Math.round(size * 0.42), background: avatar ? undefined : letterColor(name) }}
      aria-hidden
    >
      {avatar ? <img src={absoluteAvatarUrl(avatar)} alt="" draggable={false} /> : firstLetter(name)}
    </span>
  );
}
