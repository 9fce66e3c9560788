// Client-made message ids: the Unix second followed by six random digits.

export function generateMessageId(): string {
  const seconds = Math.floor(Date.now() / 1000);
  const random = Math.floor(Math.random() * 1_000_000);
  return `${seconds}${String(random).padStart(6, '0')}`;
}
