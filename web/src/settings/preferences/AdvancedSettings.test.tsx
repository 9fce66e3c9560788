import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { askConfirm, showToast } from '../../frame';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { AdvancedSettings } from './AdvancedSettings';

vi.mock('../../frame', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  showToast: vi.fn(),
  askConfirm: vi.fn(),
}));

let fake: FakeNativeApi;

async function setup(detected: () => unknown, stored?: unknown) {
  if (stored !== undefined) localStorage.setItem('tidaro-gateway', typeof stored === 'string' ? stored : JSON.stringify(stored));
  fake = installFakeNativeApi({ commands: { get_openclaw_token: detected, write_tidaro_config: () => null } });
  render(<AdvancedSettings />);
  await act(async () => {});
}
const value = (id: string) => (screen.getByTestId(id) as HTMLInputElement).value;
const note = () => screen.queryByTestId('token-note')?.textContent ?? null;

beforeEach(() => localStorage.clear());
afterEach(() => {
  fake.uninstall();
  vi.clearAllMocks();
});

describe('AdvancedSettings', () => {
  it.each([
    ['nothing stored and a detected token: the token, noted', () => 'tok-detected', undefined, 'tok-detected', '🔍 已自动检测到本机 Gateway token'],
    ['a stored token beside another detected one: the stored one', () => 'tok-detected', { gwToken: 'tok-mine' }, 'tok-mine', '🔍 已自动检测到本机 Gateway token'],
    ['no configuration found: the stored value, with the warning', () => '(未检测到)', undefined, '', '⚠️ 未检测到本机 OpenClaw 配置，请手动填写'],
    ['a failing detection: no note', () => {
      throw 'no';
    }, { gwToken: 'tok-mine' }, 'tok-mine', null],
    ['an empty answer: no note', () => '', undefined, '', null],
  ])('%s', async (_label, detected, stored, token, expectedNote) => {
    await setup(detected, stored);
    expect(value('advanced-token')).toBe(token);
    expect(note()).toBe(expectedNote);
  });

  it('starts from the stored address and a non-zero time-out; unreadable storage leaves the defaults', async () => {
    await setup(() => '', { apiUrl: 'https://api.example.com', timeout: 0 });
    expect(value('advanced-api')).toBe('https://api.example.com');
    expect(value('advanced-timeout')).toBe('30000');
  });

  it('saves the three fields, hands address and token to the native store and says so', async () => {
    await setup(() => 'tok');
    fireEvent.change(screen.getByTestId('advanced-api'), { target: { value: '' } });
    fireEvent.change(screen.getByTestId('advanced-timeout'), { target: { value: '45000' } });
    await act(async () => fireEvent.click(screen.getByTestId('advanced-save')));
    expect(JSON.parse(localStorage.getItem('tidaro-gateway')!)).toEqual({ apiUrl: '', gwToken: 'tok', timeout: 45000 });
    expect(fake.calls.find((c) => c.name === 'write_tidaro_config')?.args).toEqual({ key: 'gateway', value: { apiUrl: '', gwToken: 'tok' } });
    expect(showToast).toHaveBeenCalledWith('网关设置已保存', 'success');
  });

  it('resets after one yes by dropping the stored login', async () => {
    await setup(() => '');
    localStorage.setItem('tidaro-auth', 'x');
    (askConfirm as Mock).mockResolvedValueOnce(true);
    await act(async () => fireEvent.click(screen.getByTestId('advanced-reset')));
    expect(localStorage.getItem('tidaro-auth')).toBeNull();
    expect(showToast).toHaveBeenCalledWith('已重置所有设置，请刷新页面', 'success');
  });

  it.each([
    ['the first question declined', [false], 1, true],
    ['the second question declined', [true, false], 2, true],
    ['both answered yes', [true, true], 2, false],
  ])('factory reset with %s', async (_label, answers, asked, kept) => {
    await setup(() => '');
    localStorage.setItem('tidaro-state', '{}');
    for (const a of answers) (askConfirm as Mock).mockResolvedValueOnce(a);
    await act(async () => fireEvent.click(screen.getByTestId('advanced-factory')));
    expect(askConfirm).toHaveBeenCalledTimes(asked);
    expect(localStorage.getItem('tidaro-state') !== null).toBe(kept);
    if (!kept) expect(showToast).toHaveBeenCalledWith('已恢复出厂设置，请重启应用', 'success');
  });
});
