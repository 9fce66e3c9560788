import { describe, expect, it } from 'vitest';
import type { UpdateCheck } from '../update/updateInfo';
import { mainButton, platformLabel, serverLabel } from './versionStatus';

const info = (latest: string) => ({ latest_version: latest }) as UpdateCheck;

describe('version page decisions', () => {
  it.each([
    ['linux', '🐧 Linux'],
    ['Darwin', '🍎 macOS'],
    ['macos', '🍎 macOS'],
    ['xxWINxx', '🪟 Windows'],
    ['darwin-linux', '🐧 Linux'],
    ['Haiku', 'Haiku'],
  ])('labels %s as %s', (name, label) => expect(platformLabel(name)).toBe(label));

  it.each([
    [true, true, 'available', '检查中...', true],
    [false, true, 'available', '安装中...', true],
    [false, false, 'available', '升级到 v1.5.0', false],
    [false, false, 'latest', '已是最新版本', true],
    [false, false, 'error', '重试', false],
    [false, false, '', '升级检查', false],
  ] as const)('checking=%s dialog=%s status=%s → %s', (checking, dialog, status, text, disabled) => {
    expect(mainButton(checking, dialog, status, info('1.5.0'))).toMatchObject({ text, disabled });
  });

  it('reads "最新" for an empty latest version and drops the scheme of the server', () => {
    expect(mainButton(false, false, 'available', info('')).text).toBe('升级到 v最新');
    expect(serverLabel('https://api.example.com:8443')).toBe('api.example.com:8443');
    expect(serverLabel('http://127.0.0.1:18800')).toBe('127.0.0.1:18800');
  });
});
