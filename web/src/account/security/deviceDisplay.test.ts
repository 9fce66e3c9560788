import { describe, expect, it } from 'vitest';
import { deviceDescription, deviceKind, deviceTitle, isCurrentDevice } from './deviceDisplay';

describe('deviceKind', () => {
  it.each([
    ['Windows 11', 'desktop'],
    ['macOS', 'desktop'],
    ['Darwin', 'desktop'],
    ['Linux', 'linux'],
    ['Ubuntu 22.04', 'linux'],
    ['debian', 'linux'],
    ['Android 14', 'phone'],
    ['iOS 17', 'phone'],
    ['iPhone', 'phone'],
    [undefined, 'unknown'],
    ['', 'unknown'],
  ])('%s → %s', (os, kind) => {
    expect(deviceKind(os)).toBe(kind);
  });
});

describe('device texts', () => {
  it.each([
    [{ id: '1', device_name: '书房电脑', device: 'pc' }, '书房电脑'],
    [{ id: '1', device: 'pc' }, 'pc'],
    [{ id: '1' }, '未知设备'],
  ])('title of %j is %s', (s, title) => {
    expect(deviceTitle(s)).toBe(title);
  });

  it.each([
    [{ id: '1', brand: 'Lenovo', model: 'X1', os: 'Linux' }, 'Lenovo · X1'],
    [{ id: '1', model: 'X1', os: 'Linux' }, 'X1'],
    [{ id: '1', os: 'Linux' }, 'Linux'],
    [{ id: '1' }, '未知系统'],
  ])('description of %j is %s', (s, text) => {
    expect(deviceDescription(s)).toBe(text);
  });

  it.each([
    [{ id: '1', machine_hash: 'h1' }, 'h1', true],
    [{ id: '1', machine_hash: 'h2', is_current: true }, 'h1', true],
    [{ id: '1', machine_hash: 'h2' }, 'h1', false],
    [{ id: '1' }, '', false],
  ])('%j with this machine %j is current: %s', (s, hash, current) => {
    expect(isCurrentDevice(s, hash)).toBe(current);
  });
});
