import { describe, expect, it } from 'vitest';
import { countLines, defaultExportPath, safeFileName } from './exportPath';

describe('export path', () => {
  const day = new Date('2026-03-07T12:00:00Z');

  it('proposes ~/Desktop/<name>_<UTC day>.txt', () => {
    expect(defaultExportPath('日报', day)).toBe('~/Desktop/日报_2026-03-07.txt');
    expect(defaultExportPath('日报', new Date('2026-03-07T23:30:00-05:00'))).toBe('~/Desktop/日报_2026-03-08.txt');
  });

  it.each([
    ['a/b', 'a_b'],
    ['..', '聊天记录'],
    ['../../etc/passwd', '_.._etc_passwd'],
    ['-rf', 'rf'],
    ['~root', 'root'],
    ['a\\b', 'a_b'],
    ['x\ny\u0000z', 'x_y_z'],
    ['  ', '聊天记录'],
    ['', '聊天记录'],
    ['周报 v1.2', '周报 v1.2'],
  ])('the name %j becomes the one component %j', (name, safe) => {
    expect(safeFileName(name)).toBe(safe);
    expect(safeFileName(name)).not.toMatch(/[/\\]/);
  });

  it('counts the pieces at each line feed, a final line feed giving one more', () => {
    expect(countLines('a\nb\nc\n')).toBe(4);
    expect(countLines('a\nb\nc')).toBe(3);
    expect(countLines('')).toBe(1);
  });
});
