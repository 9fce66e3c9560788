// Experience levels: ten titles of five sub-levels each, then the open-ended top title.

export const LEVEL_TITLES = [
  '新手', '小虾', '学徒', '匠人', '精英', '高手', '大牛', '大师', '宗师', '传奇', '大宗师',
] as const;

export type LevelTitle = (typeof LEVEL_TITLES)[number];

export const LEVEL_TITLE_EMOJIS: Record<LevelTitle, string> = {
  新手: '🌱',
  小虾: '🦐',
  学徒: '📖',
  匠人: '🔧',
  精英: '💎',
  高手: '⚔️',
  大牛: '🏆',
  大师: '🎓',
  宗师: '🏛️',
  传奇: '🌟',
  大宗师: '👑',
};

export interface LevelInfo {
  level: number;
  title: LevelTitle;
  currentExp: number;
  nextExp: number;
  progress: number;
}

const SUB_LEVEL_SHARES = [0.1, 0.15, 0.2, 0.25, 0.3];
const TITLED_LEVELS = 10;

/** Points a whole title costs: floor(n³ × 50) for the n-th title counted from 1. */
const titleCost = (n: number) => Math.floor(n ** 3 * 50);

export function levelFromExp(totalExp: number): LevelInfo {
  let remaining = totalExp;
  let level = 0;
  for (let t = 0; t < TITLED_LEVELS; t++) {
    const base = titleCost(t + 1);
    for (const share of SUB_LEVEL_SHARES) {
      const cost = Math.floor(base * share);
      if (remaining < cost) {
        const progress = cost === 0 ? 100 : Math.min((remaining / cost) * 100, 100);
        return { level, title: LEVEL_TITLES[t], currentExp: remaining, nextExp: cost, progress };
      }
      remaining -= cost;
      level += 1;
    }
  }
  return { level, title: LEVEL_TITLES[TITLED_LEVELS], currentExp: 0, nextExp: 0, progress: 100 };
}
