import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showToast } from '../../frame';
import { resetAppStore, useAppStore } from '../../store';
import { cloud, resetCloud } from '../testing';
import { ProfilePage } from './ProfilePage';

vi.mock('../../cloud', async (importOriginal) => (await import('../testing')).withTestCloud(importOriginal));
vi.mock('../../frame', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  showToast: vi.fn(),
}));

const USER = { id: 'A00001', username: 'alice', avatar: '/avatars/old.png' };
const flush = () => act(async () => {});

async function setup() {
  render(<ProfilePage userId="A00001" />);
  await flush();
}

const save = () =>
  act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /保存更改/ }));
  });

beforeEach(() => {
  resetCloud();
  resetAppStore();
  vi.mocked(showToast).mockReset();
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('ProfilePage', () => {
  it('fills the form from the store and the cloud profile', async () => {
    cloud.getUserProfile.mockResolvedValue({ bio: '喜欢写代码', status: 'busy' });
    await setup();
    expect(cloud.getUserProfile).toHaveBeenCalledWith('A00001');
    expect((screen.getByDisplayValue('alice') as HTMLInputElement).value).toBe('alice');
    expect(screen.getByPlaceholderText('介绍一下自己...')).toHaveProperty('value', '喜欢写代码');
    expect(useAppStore.getState().userStatus).toBe('busy');
    expect(screen.getByRole('radio', { name: '忙碌' }).getAttribute('aria-checked')).toBe('true');
  });

  it('names a user without a name "用户" and survives a failed profile load', async () => {
    useAppStore.setState({ serverUser: { id: 'A00001', username: '' } });
    cloud.getUserProfile.mockRejectedValue(new Error('down'));
    await setup();
    expect(screen.getByDisplayValue('用户')).toBeTruthy();
  });

  it.each([
    ['在线', 'online'],
    ['忙碌', 'busy'],
    ['离开', 'idle'],
    ['隐身', 'invisible'],
  ])('status button %s sets %s at once', async (label, status) => {
    await setup();
    fireEvent.click(screen.getByRole('radio', { name: label }));
    expect(useAppStore.getState().userStatus).toBe(status);
  });

  it('saves the profile, reports it and shows the saved state for 2 s', async () => {
    await setup();
    vi.useFakeTimers();
    const version = useAppStore.getState().membersVersion;
    fireEvent.change(screen.getByDisplayValue('alice'), { target: { value: 'alice2' } });
    fireEvent.change(screen.getByPlaceholderText('介绍一下自己...'), { target: { value: '你好' } });
    fireEvent.click(screen.getByRole('radio', { name: '离开' }));
    await save();
    expect(cloud.updateUserProfile).toHaveBeenCalledWith('A00001', { username: 'alice2', status: 'idle', bio: '你好' });
    expect(cloud.heartbeat).toHaveBeenCalledWith('A00001', 'idle');
    expect(cloud.updateUserAvatar).not.toHaveBeenCalled();
    expect(useAppStore.getState().membersVersion).toBe(version + 1);
    expect(useAppStore.getState().serverUser).toEqual({ ...USER, username: 'alice2' });
    expect(showToast).toHaveBeenCalledWith('保存成功', 'success');
    expect(screen.getByRole('button', { name: '保存成功 ✓' })).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(2000);
    });
    expect(screen.getByRole('button', { name: /保存更改/ })).toBeTruthy();
  });

  it.each([
    [new Error('用户名已被占用'), '用户名已被占用'],
    [new Error(''), '保存失败'],
  ])('reports a failed save %s as %s', async (error, text) => {
    cloud.updateUserProfile.mockRejectedValue(error);
    await setup();
    await save();
    expect(showToast).toHaveBeenCalledWith(text, 'error');
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(useAppStore.getState().serverUser).toEqual(USER);
  });

  it('shows a picked avatar at once, sends it right away and again with the save', async () => {
    cloud.getTeamAvatars.mockResolvedValue(['/avatars/7.png']);
    cloud.updateUserAvatar.mockResolvedValue({ avatar: '/avatars/7.png' });
    await setup();
    fireEvent.click(screen.getAllByRole('button', { name: '更换头像' })[0]);
    await flush();
    fireEvent.click(screen.getByRole('button', { pressed: false }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '确认选择' }));
    });
    expect(screen.getByText('新头像已选择，点击保存生效')).toBeTruthy();
    expect(cloud.updateUserAvatar).toHaveBeenCalledWith('A00001', '/avatars/7.png');
    expect(useAppStore.getState().serverUser?.avatar).toBe('/avatars/7.png');
    cloud.updateUserAvatar.mockClear();
    await save();
    expect(cloud.updateUserAvatar).toHaveBeenCalledWith('A00001', '/avatars/7.png');
    expect(screen.queryByText('新头像已选择，点击保存生效')).toBeNull();
  });
});
