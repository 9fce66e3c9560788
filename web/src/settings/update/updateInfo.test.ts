import { describe, expect, it } from 'vitest';
import { pickDownloadUrl, updatePlatform, type UpdateCheck } from './updateInfo';

const base: UpdateCheck = {
  has_update: true,
  current_version: '1.4.2',
  latest_version: '1.5.0',
  changelog: [],
  download_url: '',
  platform: 'linux',
  package_type: 'deb',
  need_sudo: true,
};

describe('pickDownloadUrl', () => {
  it.each([
    ['the check’s own choice first', { download_url: '/d', deb_url: '/deb' }, 'linux', '/d'],
    ['linux: deb, then AppImage, then rpm', { deb_url: '', appimage_url: '/a', rpm_url: '/r' }, 'linux', '/a'],
    ['linux: rpm when nothing else', { deb_url: null, appimage_url: null, rpm_url: '/r' }, 'linux', '/r'],
    ['macos: the disk image', { macos_dmg_url: '/m', deb_url: '/deb' }, 'macos', '/m'],
    ['windows: update before exe and msi', { windows_update_url: '/u', windows_exe_url: '/e', windows_msi_url: '/i' }, 'windows', '/u'],
    ['windows: msi last', { windows_exe_url: '', windows_msi_url: '/i' }, 'windows', '/i'],
    ['another platform: deb only', { deb_url: '/deb', appimage_url: '/a' }, 'beos', '/deb'],
    ['nothing for the platform', { deb_url: '/deb' }, 'macos', ''],
  ])('%s', (_label, urls, platform, expected) => {
    expect(pickDownloadUrl({ ...base, ...urls }, platform)).toBe(expected);
  });

  it('shows an unknown platform as Linux', () => {
    expect(updatePlatform('beos')).toEqual({ icon: '🐧', name: 'Linux' });
    expect(updatePlatform('windows')).toEqual({ icon: '🪟', name: 'Windows' });
  });
});
