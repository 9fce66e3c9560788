// The avatar of a sender without a picture: the name's first letter on a colour of the name.
export const AVATAR_COLORS = ['#5865F2', '#57F287', '#FEE75C', '#EB459E', '#ED4245', '#FAA61A', '#7289DA', '#99AAB5'];

export const avatarColor = (name: string): string => AVATAR_COLORS[(name || '?').charCodeAt(0) % AVATAR_COLORS.length];

export const avatarLetter = (name: string): string => (Array.from(name)[0] ?? '?').toUpperCase();

export function LetterAvatar({ name }: { name: string }) {
  return (
    <span className="letter-avatar" style={{ background: avatarColor(name) }} aria-hidden>
      {avatarLetter(name)}
    </span>
  );
}
