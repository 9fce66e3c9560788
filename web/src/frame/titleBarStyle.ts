// The title bar's level badge and its background.
import { levelFromExp, LEVEL_TITLES, type TitleBarColor } from '../store';

export const TITLE_BAR_GRADIENTS: readonly (readonly [string, string])[] = [
  ['hsl(142, 70%, 45%)', 'hsl(142, 70%, 35%)'],
  ['hsl(171, 70%, 45%)', 'hsl(171, 70%, 35%)'],
  ['hsl(195, 70%, 50%)', 'hsl(195, 70%, 40%)'],
  ['hsl(217, 91%, 60%)', 'hsl(217, 91%, 45%)'],
  ['hsl(242, 60%, 60%)', 'hsl(242, 60%, 45%)'],
  ['hsl(340, 75%, 60%)', 'hsl(340, 75%, 50%)'],
  ['hsl(300, 60%, 55%)', 'hsl(300, 60%, 40%)'],
  ['hsl(270, 70%, 60%)', 'hsl(270, 70%, 45%)'],
  ['hsl(25, 90%, 55%)', 'hsl(25, 90%, 45%)'],
  ['hsl(45, 90%, 55%)', 'hsl(45, 90%, 45%)'],
  ['hsl(0, 80%, 60%)', 'hsl(0, 80%, 45%)'],
];

export const TITLE_BAR_PLAIN = '#313338';
const TOP_TITLE = LEVEL_TITLES[LEVEL_TITLES.length - 1];

export interface LevelBadge {
  level: number;
  title: string;
  exp: number;
  nextExp: number;
  progress: number;
}

/** The cloud's experience record ({exp, level, title, xp_in_level, xp_for_level}). */
export interface XpRecord {
  exp?: number;
  level?: number;
  title?: string;
  xp_in_level?: number;
  xp_for_level?: number;
  [key: string]: unknown;
}

const num = (v: unknown): number | undefined => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);

/** The badge from the cloud's record, with what it leaves out computed from its `exp`. */
export function badgeFromXp(record: XpRecord): LevelBadge {
  const computed = levelFromExp(num(record.exp) ?? 0);
  const inLevel = num(record.xp_in_level);
  const forLevel = num(record.xp_for_level);
  return {
    level: num(record.level) ?? computed.level,
    title: typeof record.title === 'string' && record.title ? record.title : computed.title,
    exp: inLevel ?? computed.currentExp,
    nextExp: forLevel ?? computed.nextExp,
    progress: forLevel !== undefined && forLevel > 0 ? Math.round(((inLevel ?? 0) / forLevel) * 100) : 100,
  };
}

export function gradientIndex(level: number): number {
  return Math.max(0, Math.min(Math.floor(level / 5), TITLE_BAR_GRADIENTS.length - 1));
}

/** CSS background of the bar: plain before the first badge, else the level's gradient up to the progress. */
export function titleBarBackground(badge: LevelBadge | null, chosen: TitleBarColor | null): string {
  if (!badge) return TITLE_BAR_PLAIN;
  let [start, end] = TITLE_BAR_GRADIENTS[gradientIndex(badge.level)];
  let progress = badge.progress;
  if (badge.title === TOP_TITLE) {
    progress = 100;
    if (chosen) [start, end] = [chosen.start, chosen.end];
  }
  return `linear-gradient(to right, ${start} 0%, ${end} ${progress}%, ${TITLE_BAR_PLAIN} ${progress}%)`;
}
