// The colour of a member's name: the identity group's colour while online, grey otherwise.
export const DEFAULT_NAME_COLOR = '#808080';
export const OFFLINE_NAME_COLOR = '#6B7280';

export function memberNameColor(groupColor: string | null | undefined, online: boolean): string {
  if (!online) return OFFLINE_NAME_COLOR;
  return groupColor || DEFAULT_NAME_COLOR;
}
