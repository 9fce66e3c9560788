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

const saveButton = () => screen.getByTestId('profile-save') as HTMLButtonElement;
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
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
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

  it('names a user without a name "用户"', async () => {
    useAppStore.setState({ serverUser: { id: 'A00001', username: '' } });
    await setup();
    expect(screen.getByDisplayValue('用户')).toBeTruthy();
  });

  it('says the profile could not be loaded and offers no save over it until 重试 loads it', async () => {
    cloud.getUserProfile.mockRejectedValueOnce(new Error('无法连接服务器，请检查网络连接'));
    await setup();
    expect(screen.getByRole('alert').textContent).toBe('个人资料加载失败，暂不能保存重试');
    expect(saveButton().disabled).toBe(true);
    expect((screen.getByPlaceholderText('介绍一下自己...') as HTMLTextAreaElement).disabled).toBe(true);
    await save();
    expect(cloud.updateUserProfile).not.toHaveBeenCalled();

    cloud.getUserProfile.mockResolvedValue({ bio: '喜欢写代码', status: 'busy' });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '重试' }));
    });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByPlaceholderText('介绍一下自己...')).toHaveProperty('value', '喜欢写代码');
    expect(saveButton().disabled).toBe(false);
  });

  it('offers no save while the profile is loading', async () => {
    cloud.getUserProfile.mockReturnValue(new Promise(() => {}));
    await setup();
    expect(saveButton().disabled).toBe(true);
    expect(screen.getByPlaceholderText('加载中...')).toBeTruthy();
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
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(showToast).not.toHaveBeenCalled(); // one error line, not a toast beside it
    expect(useAppStore.getState().serverUser).toEqual(USER);
  });

  it('a save after a failed one drops the error and says only that it saved', async () => {
    cloud.updateUserProfile.mockRejectedValueOnce(new Error('用户名已被占用'));
    await setup();
    await save();
    expect(screen.getByRole('alert').textContent).toBe('用户名已被占用');
    await save();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(vi.mocked(showToast).mock.calls).toEqual([['保存成功', 'success']]);
  });

  async function pickAvatar() {
    fireEvent.click(screen.getAllByRole('button', { name: '更换头像' })[0]);
    await flush();
    fireEvent.click(screen.getByRole('button', { pressed: false }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: '确认选择' }));
    });
  }

  it('shows a picked avatar at once, sends it right away and then says it is saved', async () => {
    cloud.getTeamAvatars.mockResolvedValue(['/avatars/7.png']);
    let answer!: (v: unknown) => void;
    cloud.updateUserAvatar.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    await setup();
    await pickAvatar();
    expect(screen.getByText('新头像已选择，点击保存生效')).toBeTruthy();
    expect(cloud.updateUserAvatar).toHaveBeenCalledWith('A00001', '/avatars/7.png');
    await act(async () => answer({ avatar: '/avatars/7.png' }));
    expect(useAppStore.getState().serverUser?.avatar).toBe('/avatars/7.png');
    expect(screen.queryByText('新头像已选择，点击保存生效')).toBeNull();
    expect(screen.getByText('新头像已保存')).toBeTruthy();
    cloud.updateUserAvatar.mockClear();
    await save();
    expect(cloud.updateUserAvatar).not.toHaveBeenCalled();
  });

  it('an avatar the cloud did not take stays pending and goes with the save', async () => {
    cloud.getTeamAvatars.mockResolvedValue(['/avatars/7.png']);
    cloud.updateUserAvatar.mockRejectedValueOnce(new Error('down')).mockResolvedValue({ avatar: '/avatars/7.png' });
    await setup();
    await pickAvatar();
    await flush();
    expect(screen.getByText('新头像已选择，点击保存生效')).toBeTruthy();
    await save();
    expect(cloud.updateUserAvatar).toHaveBeenLastCalledWith('A00001', '/avatars/7.png');
    expect(screen.queryByText('新头像已选择，点击保存生效')).toBeNull();
    expect(screen.getByText('新头像已保存')).toBeTruthy();
  });
});
