// The colours a user with the top title may give the title bar's level strip, and the rules of
// choosing one.
import { levelFromExp, type TitleBarColor } from '../../store';

export interface PaletteEntry {
  label: string;
  start: string;
  end: string;
}

export const TITLE_BAR_PALETTE: readonly PaletteEntry[] = [
  { label: '默认红', start: 'hsl(0, 80%, 60%)', end: 'hsl(0, 80%, 45%)' },
  { label: '金', start: 'hsl(45, 90%, 55%)', end: 'hsl(45, 90%, 45%)' },
  { label: '紫', start: 'hsl(270, 70%, 60%)', end: 'hsl(270, 70%, 45%)' },
  { label: '蓝', start: 'hsl(217, 91%, 60%)', end: 'hsl(217, 91%, 45%)' },
  { label: '绿', start: 'hsl(142, 70%, 45%)', end: 'hsl(142, 70%, 35%)' },
  { label: '粉', start: 'hsl(340, 75%, 60%)', end: 'hsl(340, 75%, 50%)' },
  { label: '橙', start: 'hsl(25, 90%, 55%)', end: 'hsl(25, 90%, 45%)' },
  { label: '青', start: 'hsl(171, 70%, 45%)', end: 'hsl(171, 70%, 35%)' },
  { label: '靛', start: 'hsl(242, 60%, 60%)', end: 'hsl(242, 60%, 45%)' },
  { label: '品红', start: 'hsl(300, 60%, 55%)', end: 'hsl(300, 60%, 40%)' },
  { label: '黄', start: 'hsl(55, 90%, 55%)', end: 'hsl(55, 90%, 45%)' },
  { label: '天蓝', start: 'hsl(195, 70%, 55%)', end: 'hsl(195, 70%, 45%)' },
  { label: '玫红', start: 'hsl(330, 80%, 55%)', end: 'hsl(330, 80%, 45%)' },
  { label: '草绿', start: 'hsl(80, 60%, 45%)', end: 'hsl(80, 60%, 35%)' },
  { label: '深蓝', start: 'hsl(230, 70%, 50%)', end: 'hsl(230, 70%, 40%)' },
  { label: '灰蓝', start: 'hsl(210, 30%, 50%)', end: 'hsl(210, 30%, 40%)' },
  { label: '玫瑰', start: 'hsl(350, 70%, 60%)', end: 'hsl(350, 70%, 50%)' },
  { label: '薄荷', start: 'hsl(160, 60%, 50%)', end: 'hsl(160, 60%, 40%)' },
  { label: '桃红', start: 'hsl(15, 80%, 60%)', end: 'hsl(15, 80%, 50%)' },
  { label: '淡紫', start: 'hsl(260, 50%, 60%)', end: 'hsl(260, 50%, 50%)' },
];

export const DEFAULT_TITLE_BAR = TITLE_BAR_PALETTE[0];
export const TOP_TITLE = '大宗师';

export function holdsTopTitle(totalExp: number): boolean {
  return levelFromExp(totalExp).title === TOP_TITLE;
}

export function isSelected(entry: PaletteEntry, chosen: TitleBarColor | null): boolean {
  return chosen ? entry.start === chosen.start : entry === DEFAULT_TITLE_BAR;
}

/** What a click on `entry` stores: nothing (undefined) when it changes nothing. */
export function colorAfterClick(entry: PaletteEntry, chosen: TitleBarColor | null, titled: boolean): TitleBarColor | undefined {
  if (!titled) return undefined;
  if (entry === DEFAULT_TITLE_BAR && !chosen) return undefined;
  return { start: entry.start, end: entry.end };
}
