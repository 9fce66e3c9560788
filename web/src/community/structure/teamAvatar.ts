// The default picture of a new community: one of the cloud's team avatars, chosen at random.

const twoDigits = (n: number): string => String(n).padStart(2, '0');

/** "/avatars/team_avatars/" + set (01–08) + picture (01–10) + ".jpg"; `random` gives [0, 1). */
export function randomTeamAvatar(random: () => number = Math.random): string {
  const set = 1 + Math.floor(random() * 8);
  const picture = 1 + Math.floor(random() * 10);
  return `/avatars/team_avatars/${twoDigits(set)}${twoDigits(picture)}.jpg`;
}
