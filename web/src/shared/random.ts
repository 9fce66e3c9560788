/** `n` random characters of 0-9 and a-z (ids and keys that need no cryptographic strength). */
export const randomBase36 = (n: number): string =>
  Array.from({ length: n }, () => Math.floor(Math.random() * 36).toString(36)).join('');
