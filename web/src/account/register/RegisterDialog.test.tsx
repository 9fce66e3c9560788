import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { resetAppStore, useAppStore } from '../../store';
import { CloudNoAnswerError } from '../../cloud';
import { cloud, resetCloud } from '../testing';
import { RegisterDialog } from './RegisterDialog';

vi.mock('../../cloud', async (importOriginal) => (await import('../testing')).withTestCloud(importOriginal));
vi.mock('../../device', () => ({
  machineHashOrEmpty: async () => 'hash-1',
  readDeviceIdentity: async () => ({ machineHash: 'hash-1', deviceName: 'desk', os: 'Linux' }),
}));

const USER = { id: 'N00003', username: 'newbie' };

let native: FakeNativeApi;
let writes: unknown[];

function setup(isOpen = true) {
  const onClose = vi.fn();
  const onSwitchToLogin = vi.fn();
  render(<RegisterDialog isOpen={isOpen} onClose={onClose} onSwitchToLogin={onSwitchToLogin} />);
  return { onClose, onSwitchToLogin };
}

const field = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLInputElement;
const type = (placeholder: string, value: string) => fireEvent.change(field(placeholder), { target: { value } });
const tick = (ms: number) =>
  act(async () => {
    vi.advanceTimersByTime(ms);
  });
const submit = () =>
  act(async () => {
    fireEvent.click(screen.getByRole('button', { name: '注册' }));
  });

interface Form {
  phone: string;
  code: string;
  password: string;
  confirm: string;
  invite: string;
  terms: boolean;
}

const VALID: Form = {
  phone: '13812345678',
  code: '123456',
  password: 'abc123',
  confirm: 'abc123',
  invite: 'ab12cd',
  terms: true,
};

async function fill(form: Form) {
  type('请输入手机号', form.phone);
  type('请输入验证码', form.code);
  type('至少6位密码', form.password);
  type('再次输入密码', form.confirm);
  type('请输入邀请码', form.invite);
  if (!form.terms) fireEvent.click(screen.getByRole('checkbox'));
  await tick(400);
}

beforeEach(() => {
  resetCloud();
  resetAppStore();
  writes = [];
  native = installFakeNativeApi({
    commands: {
      write_tidaro_config: (args) => {
        writes.push(args);
        return null;
      },
    },
  });
  cloud.validateInviteCode.mockResolvedValue({ valid: true });
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});

afterEach(() => {
  native.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('RegisterDialog', () => {
  it('renders nothing while closed', () => {
    setup(false);
    expect(screen.queryByText('创建账户')).toBeNull();
  });

  it('covers the window with its texts and a drag strip', () => {
    setup();
    expect(screen.getByText('创建账户')).toBeTruthy();
    expect(screen.getByText('注册即表示同意服务条款和隐私政策')).toBeTruthy();
    expect(screen.getByTestId('auth-drag-strip').hasAttribute('data-drag-region')).toBe(true);
    expect((screen.getByRole('checkbox') as HTMLInputElement).checked).toBe(true);
  });

  it.each<[string, Partial<Form>, string]>([
    ['no phone', { phone: '' }, '请输入手机号'],
    ['no code', { code: '' }, '请输入完整的验证码'],
    ['a short code', { code: '123' }, '请输入完整的验证码'],
    ['a short password', { password: 'abc12', confirm: 'abc12' }, '密码长度至少6位'],
    ['equal digits', { password: '888888', confirm: '888888' }, '密码不能为重复的数字'],
    ['different passwords', { confirm: 'abc124' }, '两次密码不一致'],
    ['no invite code', { invite: '' }, '请输入邀请码'],
    ['a 5-character invite code', { invite: 'ab12c' }, '邀请码格式不正确'],
    ['terms not accepted', { terms: false }, '请同意服务条款'],
  ])('refuses %s before any request', async (_label, change, text) => {
    setup();
    await fill({ ...VALID, ...change });
    await submit();
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(cloud.register).not.toHaveBeenCalled();
  });

  it.each([
    [{ valid: true }, '邀请码有效'],
    [{ valid: false, message: '邀请码已被使用' }, '邀请码已被使用'],
    [{ valid: false }, '邀请码无效或已失效'],
  ])('checks a six-character invite code 400 ms after typing: %j → %s', async (answer, text) => {
    cloud.validateInviteCode.mockResolvedValue(answer);
    setup();
    type('请输入邀请码', 'ab12cd');
    expect(field('请输入邀请码').value).toBe('AB12CD');
    await tick(399);
    expect(cloud.validateInviteCode).not.toHaveBeenCalled();
    await tick(1);
    expect(cloud.validateInviteCode).toHaveBeenCalledWith('AB12CD');
    expect(screen.getByText(text)).toBeTruthy();
  });

  it('reports a failed invite check', async () => {
    cloud.validateInviteCode.mockRejectedValue(new Error('down'));
    setup();
    type('请输入邀请码', 'AB12CD');
    await tick(400);
    expect(screen.getByText('邀请码校验失败，请重试')).toBeTruthy();
  });

  it('checks only the latest code when typing goes on', async () => {
    setup();
    type('请输入邀请码', 'AB12CD');
    await tick(200);
    type('请输入邀请码', 'AB12C');
    type('请输入邀请码', 'AB12CE');
    await tick(400);
    expect(cloud.validateInviteCode.mock.calls).toEqual([['AB12CE']]);
  });

  it('refuses an invite code the live check found invalid', async () => {
    cloud.validateInviteCode.mockResolvedValue({ valid: false, message: '邀请码已过期' });
    setup();
    await fill(VALID);
    await submit();
    expect(screen.getByRole('alert').textContent).toBe('邀请码已过期');
    expect(cloud.register).not.toHaveBeenCalled();
  });

  it('drops the refusal of an invalid invite code once a new code checks valid', async () => {
    cloud.validateInviteCode.mockResolvedValueOnce({ valid: false });
    setup();
    await fill(VALID);
    await submit();
    expect(screen.getByRole('alert').textContent).toBe('邀请码无效或已失效');
    type('请输入邀请码', 'ZZ99ZZ');
    await tick(400);
    expect(screen.getByText('邀请码有效')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByText('邀请码无效或已失效')).toBeNull();
  });

  it('keeps a refusal that is still true while another field changes', async () => {
    setup();
    await fill({ ...VALID, confirm: 'abc124' });
    await submit();
    type('请输入邀请码', 'ZZ99ZZ');
    await tick(400);
    expect(screen.getByRole('alert').textContent).toBe('两次密码不一致');
    type('再次输入密码', 'abc123');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('registers, signs in and closes without remembering a login', async () => {
    cloud.register.mockResolvedValue({ token: 'tok', user: USER });
    const { onClose } = setup();
    await fill(VALID);
    await submit();
    expect(cloud.register).toHaveBeenCalledWith({
      phone: '13812345678',
      password: 'abc123',
      code: '123456',
      invite_code: 'AB12CD',
      machine_hash: 'hash-1',
    });
    expect(cloud.setToken).toHaveBeenCalledWith('tok');
    expect(useAppStore.getState().serverUser).toEqual(USER);
    expect(onClose).toHaveBeenCalled();
    expect(writes).toEqual([]);
  });

  it.each([
    [new Error('手机号已注册'), '手机号已注册'],
    [new Error(''), '注册失败'],
  ])('shows a failed registration %s as %s', async (error, text) => {
    cloud.register.mockRejectedValue(error);
    const { onClose } = setup();
    await fill(VALID);
    await submit();
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(onClose).not.toHaveBeenCalled();
  });

  describe('sending the code', () => {
    const send = () =>
      act(async () => {
        fireEvent.click(screen.getByRole('button', { name: /获取验证码|s后重发/ }));
      });

    it.each([
      ['', '请输入手机号'],
      ['12812345678', '请输入正确的手机号'],
    ])('refuses %j', async (phone, text) => {
      setup();
      type('请输入手机号', phone);
      await send();
      expect(screen.getByRole('alert').textContent).toBe(text);
      expect(cloud.sendVerificationCode).not.toHaveBeenCalled();
    });

    it('sends and counts down', async () => {
      setup();
      type('请输入手机号', '13812345678');
      await send();
      expect(cloud.sendVerificationCode).toHaveBeenCalledWith('13812345678', 'phone');
      expect(screen.getByText('60s后重发')).toBeTruthy();
      await tick(1000);
      expect(screen.getByText('59s后重发')).toBeTruthy();
    });

    it.each([
      [new Error('发送太频繁'), '发送太频繁'],
      [new Error(''), '发送验证码失败，请检查网络连接'],
      [new CloudNoAnswerError(new TypeError('Load failed')), '发送验证码失败，请检查网络连接'],
    ])('shows a failed send %s as %s', async (error, text) => {
      cloud.sendVerificationCode.mockRejectedValue(error);
      setup();
      type('请输入手机号', '13812345678');
      await send();
      expect(screen.getByRole('alert').textContent).toBe(text);
    });
  });

  it('keeps digits only in the code field', () => {
    setup();
    type('请输入验证码', '12a34b5678');
    expect(field('请输入验证码').value).toBe('123456');
  });

  it('switches to the login screen', () => {
    const { onSwitchToLogin } = setup();
    fireEvent.click(screen.getByRole('button', { name: '立即登录' }));
    expect(onSwitchToLogin).toHaveBeenCalled();
  });
});
