import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudClient } from '../cloud';
import { DRAG_REGION_ATTR } from '../native';
import { installFakeNativeApi, type FakeNativeApi } from '../native/testing';
import { resetAppStore, useAppStore } from '../store';
import { TitleBar } from './TitleBar';
import { badgeFromXp, gradientIndex, titleBarBackground, TITLE_BAR_GRADIENTS } from './titleBarStyle';

let fake: FakeNativeApi | undefined;
let log: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;

const flush = () => act(async () => {});
const logged = (spy: ReturnType<typeof vi.spyOn>, text: string) => spy.mock.calls.some((a: unknown[]) => a[0] === text);

beforeEach(() => {
  resetAppStore();
  log = vi.spyOn(console, 'log').mockImplementation(() => {});
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  fake?.uninstall();
  fake = undefined;
  vi.restoreAllMocks();
});

describe('TitleBar window buttons', () => {
  it.each([
    ['最小化', 'window.minimize', 'Minimize clicked'],
    ['最大化', 'window.toggle_maximize', 'Maximize clicked'],
  ])('%s calls %s', async (label, opName, line) => {
    fake = installFakeNativeApi({ ops: { [opName]: () => null } });
    render(<TitleBar />);
    fireEvent.click(screen.getByLabelText(label));
    await flush();
    expect(fake.calls.map((c) => `${c.kind}:${c.name}`)).toContain(`op:${opName}`);
    expect(logged(log, line)).toBe(true);
  });

  it.each([
    ['最小化', 'Minimize error:'],
    ['最大化', 'Maximize error:'],
  ])('%s logs a refused operation', async (label, line) => {
    fake = installFakeNativeApi({});
    render(<TitleBar />);
    fireEvent.click(screen.getByLabelText(label));
    await flush();
    expect(logged(error, line)).toBe(true);
  });

  it('closes through close_window', async () => {
    fake = installFakeNativeApi({ commands: { close_window: () => null }, ops: { 'window.close': () => null } });
    render(<TitleBar />);
    fireEvent.click(screen.getByLabelText('关闭'));
    await flush();
    expect(fake.calls.map((c) => `${c.kind}:${c.name}`)).toEqual(['invoke:close_window']);
  });

  it('falls back to the window close when close_window fails', async () => {
    fake = installFakeNativeApi({ ops: { 'window.close': () => null } });
    render(<TitleBar />);
    fireEvent.click(screen.getByLabelText('关闭'));
    await flush();
    expect(fake.calls.map((c) => `${c.kind}:${c.name}`)).toEqual(['invoke:close_window', 'op:window.close']);
    expect(logged(error, 'Invoke close error:')).toBe(true);
  });

  it('logs when both ways of closing fail', async () => {
    fake = installFakeNativeApi({});
    render(<TitleBar />);
    fireEvent.click(screen.getByLabelText('关闭'));
    await flush();
    expect(logged(error, 'Direct close error:')).toBe(true);
  });

  it('is a drag region showing the app avatar', () => {
    render(<TitleBar />);
    expect(screen.getByTestId('title-bar').hasAttribute(DRAG_REGION_ATTR)).toBe(true);
    expect(screen.getByAltText('汐朵').getAttribute('src')).toBe('./tidaroavatar.png');
  });
});

describe('TitleBar level badge', () => {
  it('shows nothing and a plain bar before a user logs in', () => {
    const getUserXP = vi.spyOn(cloudClient, 'getUserXP');
    render(<TitleBar />);
    expect(getUserXP).not.toHaveBeenCalled();
    expect(screen.queryByText(/LV/)).toBeNull();
  });

  it('fetches the record at login and again when the experience grows', async () => {
    const getUserXP = vi
      .spyOn(cloudClient, 'getUserXP')
      .mockResolvedValueOnce({ exp: 60, level: 5, title: '小虾', xp_in_level: 11, xp_for_level: 40 })
      .mockResolvedValueOnce({ exp: 120, level: 7, title: '小虾', xp_in_level: 2, xp_for_level: 80 });
    useAppStore.getState().setServerAuth('t', { id: 'u12345', username: '林' });
    render(<TitleBar />);
    await flush();
    expect(getUserXP).toHaveBeenCalledWith('u12345');
    expect(screen.getByText('汐朵 · LV5 · 小虾 🦐')).toBeTruthy();
    expect(screen.getByText('11/40')).toBeTruthy();
    act(() => useAppStore.getState().setTotalExp(120));
    await flush();
    expect(screen.getByText('汐朵 · LV7 · 小虾 🦐')).toBeTruthy();
  });

  it('keeps the badge when a later fetch fails', async () => {
    vi.spyOn(cloudClient, 'getUserXP')
      .mockResolvedValueOnce({ exp: 0, level: 0, title: '新手', xp_in_level: 0, xp_for_level: 5 })
      .mockRejectedValueOnce(new Error('offline'));
    useAppStore.getState().setServerAuth('t', { id: 'u12345', username: '林' });
    render(<TitleBar />);
    await flush();
    act(() => useAppStore.getState().setTotalExp(3));
    await flush();
    expect(screen.getByText('汐朵 · LV0 · 新手 🌱')).toBeTruthy();
  });
});

describe('badgeFromXp', () => {
  it.each([
    ['full record', { exp: 60, level: 5, title: '小虾', xp_in_level: 11, xp_for_level: 40 }, { level: 5, title: '小虾', exp: 11, nextExp: 40, progress: 28 }],
    ['only exp', { exp: 49 }, { level: 5, title: '小虾', exp: 0, nextExp: 40, progress: 100 }],
    ['nothing', {}, { level: 0, title: '新手', exp: 0, nextExp: 5, progress: 100 }],
    ['zero-sized level', { exp: 1, level: 50, title: '大宗师', xp_in_level: 0, xp_for_level: 0 }, { level: 50, title: '大宗师', exp: 0, nextExp: 0, progress: 100 }],
  ])('%s', (_name, record, badge) => {
    expect(badgeFromXp(record)).toEqual(badge);
  });
});

describe('titleBarBackground', () => {
  const badge = (level: number, title: string, progress: number) => ({ level, title, exp: 0, nextExp: 0, progress });
  const [s4, e4] = TITLE_BAR_GRADIENTS[4];
  const [s10, e10] = TITLE_BAR_GRADIENTS[10];

  it.each([
    ['no badge', null, null, '#313338'],
    ['level 23 高手 at 40 %', badge(23, '高手', 40), null, `linear-gradient(to right, ${s4} 0%, ${e4} 40%, #313338 40%)`],
    ['level 52 大宗师 with a chosen colour', badge(52, '大宗师', 10), { start: '#111', end: '#222' }, 'linear-gradient(to right, #111 0%, #222 100%, #313338 100%)'],
    ['level 52 大宗师 without a chosen colour', badge(52, '大宗师', 10), null, `linear-gradient(to right, ${s10} 0%, ${e10} 100%, #313338 100%)`],
    ['a chosen colour below the top title is ignored', badge(23, '高手', 40), { start: '#111', end: '#222' }, `linear-gradient(to right, ${s4} 0%, ${e4} 40%, #313338 40%)`],
  ])('%s', (_name, b, chosen, css) => {
    expect(titleBarBackground(b, chosen)).toBe(css);
  });

  it.each([
    [0, 0],
    [4, 0],
    [5, 1],
    [23, 4],
    [49, 9],
    [50, 10],
    [120, 10],
  ])('level %i uses pair %i', (level, index) => {
    expect(gradientIndex(level)).toBe(index);
  });
});
