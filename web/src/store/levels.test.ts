import { LEVEL_TITLE_EMOJIS, LEVEL_TITLES, levelFromExp } from './levels';

describe('levelFromExp', () => {
  it.each([
    // total, level, title, currentExp, nextExp
    [0, 0, '新手', 0, 5],
    [4, 0, '新手', 4, 5],
    [5, 1, '新手', 0, 7],
    [11, 1, '新手', 6, 7],
    [12, 2, '新手', 0, 10],
    [48, 4, '新手', 14, 15],
    [49, 5, '小虾', 0, 40],
    [49 + 40, 6, '小虾', 0, 60],
    [49 + 400, 10, '学徒', 0, 135],
    [49 + 400 + 135 + 202, 12, '学徒', 0, 270],
  ])('%i points → level %i %s %i/%i', (total, level, title, currentExp, nextExp) => {
    expect(levelFromExp(total)).toMatchObject({ level, title, currentExp, nextExp });
  });

  it('reports progress as a percentage of the sub-level', () => {
    expect(levelFromExp(49 + 10).progress).toBe(25);
    expect(levelFromExp(0).progress).toBe(0);
  });

  it('reaches the top title once all fifty sub-levels are paid, without a ceiling', () => {
    let allTitled = 0;
    for (let n = 1; n <= 10; n++) {
      const base = Math.floor(n ** 3 * 50);
      for (const f of [0.1, 0.15, 0.2, 0.25, 0.3]) allTitled += Math.floor(base * f);
    }
    expect(levelFromExp(allTitled - 1)).toMatchObject({ level: 49, title: '传奇', nextExp: 15000 });
    for (const total of [allTitled, allTitled * 10]) {
      expect(levelFromExp(total)).toEqual({ level: 50, title: '大宗师', currentExp: 0, nextExp: 0, progress: 100 });
    }
  });

  it('has an emoji for every title', () => {
    expect(LEVEL_TITLES.map((t) => LEVEL_TITLE_EMOJIS[t])).toEqual([
      '🌱', '🦐', '📖', '🔧', '💎', '⚔️', '🏆', '🎓', '🏛️', '🌟', '👑',
    ]);
  });
});
