import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { dragActionFor } from '../../native';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNativeApi, type FakeNativeApi } from '../../native/testing';
import { resetAppStore, useAppStore } from '../../store';
import { cloud, resetCloud } from '../testing';
import { LoginScreen } from './LoginScreen';

vi.mock('../../cloud', async (importOriginal) => (await import('../testing')).withTestCloud(importOriginal));
vi.mock('../../device', () => ({
  machineHashOrEmpty: async () => 'hash-1',
  readDeviceIdentity: async () => ({ machineHash: 'hash-1', deviceName: 'desk', os: 'Linux' }),
}));

const USER = { id: 'A00001', username: 'alice' };

let native: FakeNativeApi;
let stored: unknown;
let writes: unknown[];

function setup(remembered: unknown = null) {
  stored = remembered;
  native = installFakeNativeApi({
    commands: {
      read_tidaro_config: () => stored,
      write_tidaro_config: (args) => {
        writes.push(args.value);
        return null;
      },
    },
  });
  const onSwitch = vi.fn();
  render(<LoginScreen onSwitchToRegister={onSwitch} />);
  return { onSwitch };
}

const accountField = () => screen.getByPlaceholderText('请输入ID号、邮箱或手机号') as HTMLInputElement;
const passwordField = () => screen.getByPlaceholderText('请输入密码') as HTMLInputElement;
const rememberBox = () => screen.getByRole('checkbox') as HTMLInputElement;
const flush = () => act(async () => {});

async function typeCredentials(account: string, password: string) {
  await flush();
  fireEvent.change(accountField(), { target: { value: account } });
  fireEvent.change(passwordField(), { target: { value: password } });
}

async function pressLogin() {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: '登录' }));
  });
}

beforeEach(() => {
  resetCloud();
  resetAppStore();
  writes = [];
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});

afterEach(() => {
  native?.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('LoginScreen', () => {
  it('shows the welcome texts and a drag strip for the frameless window', async () => {
    setup();
    await flush();
    expect(screen.getByText('欢迎回来')).toBeTruthy();
    expect(screen.getByText('登录您的账户，继续探索')).toBeTruthy();
    expect(screen.getByTestId('auth-drag-strip').hasAttribute('data-drag-region')).toBe(true);
  });

  it.each([
    ['最小化', 'op:window.minimize'],
    ['最大化', 'op:window.toggle_maximize'],
    ['关闭', 'invoke:close_window'],
  ])('offers the window button %s on the drag strip (%s)', async (label, call) => {
    setup();
    native.uninstall();
    native = installFakeNativeApi({
      commands: { read_tidaro_config: () => null, close_window: () => null },
      ops: { 'window.minimize': () => null, 'window.toggle_maximize': () => null },
    });
    await flush();
    const strip = screen.getByTestId('auth-drag-strip');
    const button = within(strip).getByLabelText(label);
    expect(dragActionFor({ button: 0, detail: 1, target: strip })).toBe('drag');
    expect(dragActionFor({ button: 0, detail: 1, target: button })).toBeNull();
    await act(async () => {
      fireEvent.click(button);
    });
    expect(native.calls.map((c) => `${c.kind}:${c.name}`)).toContain(call);
  });

  it('renders nothing while a user is logged in', () => {
    useAppStore.setState({ serverUser: USER, serverToken: 't' });
    setup();
    expect(screen.queryByText('欢迎回来')).toBeNull();
  });

  it.each([
    [null, '', true],
    [{ username: 'alice', remember: true }, 'alice', true],
    [{ remember: false }, '', false],
    [{ username: 'alice', remember: true, password: 'leaked' }, 'alice', true],
  ])('remembered %j fills the account %j, box %s, and never the password', async (saved, account, checked) => {
    setup(saved);
    await flush();
    expect(accountField().value).toBe(account);
    expect(rememberBox().checked).toBe(checked);
    expect(passwordField().value).toBe('');
  });

  it.each([
    ['someone@example.com', 'email'],
    ['13812345678', 'phone'],
    ['A00001', 'id'],
  ])('logs in %s with login_type %s and the device keys', async (account, type) => {
    cloud.login.mockResolvedValue({ token: 'tok', user: USER });
    setup();
    await typeCredentials(account, 'secret1');
    await pressLogin();
    expect(cloud.login).toHaveBeenCalledWith({
      login_type: type,
      account,
      password: 'secret1',
      machine_hash: 'hash-1',
      device_name: 'desk',
      device_os: 'Linux',
    });
  });

  it('signs in, records the device and remembers only the account', async () => {
    cloud.login.mockResolvedValue({ token: 'tok', user: USER });
    setup();
    await typeCredentials(' alice ', 'secret1');
    await pressLogin();
    const s = useAppStore.getState();
    expect(s.serverUser).toEqual(USER);
    expect(s.deviceInfo).toEqual({ machineHash: 'hash-1', deviceName: 'desk', os: 'Linux' });
    expect(cloud.setToken).toHaveBeenCalledWith('tok');
    expect(writes).toEqual([{ username: 'alice', remember: true }]);
    expect(JSON.stringify(writes)).not.toContain('secret1');
  });

  it('forgets the account when the box is cleared', async () => {
    cloud.login.mockResolvedValue({ token: 'tok', user: USER });
    setup({ username: 'alice', remember: true });
    await typeCredentials('alice', 'secret1');
    fireEvent.click(rememberBox());
    await pressLogin();
    expect(writes).toEqual([{}]);
  });

  it.each([
    [new Error('账号或密码错误'), '账号或密码错误'],
    [new Error(''), '登录失败'],
  ])('shows the failure %s as %s', async (error, text) => {
    cloud.login.mockRejectedValue(error);
    setup();
    await typeCredentials('alice', 'secret1');
    await pressLogin();
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(useAppStore.getState().serverUser).toBeNull();
    expect(writes).toEqual([]);
  });

  it.each([
    ['', 'secret1'],
    ['alice', ''],
    ['   ', 'secret1'],
  ])('refuses account %j with password %j before any request', async (account, password) => {
    setup();
    await typeCredentials(account, password);
    await pressLogin();
    expect(screen.getByRole('alert').textContent).toBe('请输入账户和密码');
    expect(cloud.login).not.toHaveBeenCalled();
  });

  it('goes through the new-device verification and then signs in', async () => {
    cloud.login.mockResolvedValue({
      requires_2fa: true,
      challenge_token: 'ch-1',
      available_methods: [{ type: 'phone', target: '13812345678', masked_target: '138****5678' }],
      default_method: 'phone',
    });
    cloud.verifyDevice.mockResolvedValue({ token: 'tok', user: USER });
    setup();
    await typeCredentials('alice', 'secret1');
    await pressLogin();
    expect(screen.getByText('新设备登录验证')).toBeTruthy();
    expect(screen.getByText('验证码已发送至 138****5678')).toBeTruthy();
    expect(cloud.sendVerificationCode).toHaveBeenCalledWith('13812345678', 'phone');

    vi.useFakeTimers();
    fireEvent.paste(screen.getByLabelText('第 1 位'), { clipboardData: { getData: () => '123456' } });
    await act(async () => {
      vi.advanceTimersByTime(150);
    });
    expect(cloud.verifyDevice).toHaveBeenCalledWith('ch-1', '123456', 'phone');
    expect(screen.getByText('验证成功，正在登录...')).toBeTruthy();
    await act(async () => {
      vi.advanceTimersByTime(800);
    });
    expect(useAppStore.getState().serverUser).toEqual(USER);
    expect(writes).toEqual([{ username: 'alice', remember: true }]);
  });

  it('returns from the verification to the login form', async () => {
    cloud.login.mockResolvedValue({
      requires_2fa: true,
      challenge_token: 'ch-1',
      available_methods: [],
      default_method: 'phone',
    });
    setup();
    await typeCredentials('alice', 'secret1');
    await pressLogin();
    fireEvent.click(screen.getByRole('button', { name: /返回登录/ }));
    expect(screen.getByText('欢迎回来')).toBeTruthy();
    expect(useAppStore.getState().serverUser).toBeNull();
  });

  describe('phone mode', () => {
    const toPhone = async () => {
      await flush();
      fireEvent.click(screen.getByRole('tab', { name: '手机' }));
    };
    const phoneField = () => screen.getByPlaceholderText('请输入手机号') as HTMLInputElement;
    const sendButton = () => screen.getByRole('button', { name: /获取验证码|\d+s/ });

    it.each([
      ['', '请输入手机号'],
      ['12345', '请输入正确的手机号'],
    ])('refuses to send a code to %j', async (phone, text) => {
      setup();
      await toPhone();
      fireEvent.change(phoneField(), { target: { value: phone } });
      await act(async () => {
        fireEvent.click(sendButton());
      });
      expect(screen.getByRole('alert').textContent).toBe(text);
      expect(cloud.sendVerificationCode).not.toHaveBeenCalled();
    });

    it('tells an unregistered number to register first', async () => {
      cloud.checkPhone.mockResolvedValue({ registered: false });
      setup();
      await toPhone();
      fireEvent.change(phoneField(), { target: { value: '13812345678' } });
      await act(async () => {
        fireEvent.click(sendButton());
      });
      expect(screen.getByRole('alert').textContent).toBe('您的手机号还未注册，请先注册');
      expect(cloud.sendVerificationCode).not.toHaveBeenCalled();
    });

    it('sends a code, counts down 60 s and logs in with it without touching the remembered login', async () => {
      cloud.checkPhone.mockResolvedValue({ registered: true });
      cloud.login.mockResolvedValue({ token: 'tok', user: USER });
      setup();
      await toPhone();
      vi.useFakeTimers();
      fireEvent.change(phoneField(), { target: { value: '138123456789' } });
      expect(phoneField().value).toBe('13812345678');
      await act(async () => {
        fireEvent.click(sendButton());
      });
      expect(cloud.sendVerificationCode).toHaveBeenCalledWith('13812345678', 'phone');
      expect(sendButton().textContent).toBe('60s');
      await act(async () => {
        vi.advanceTimersByTime(60_000);
      });
      expect(sendButton().textContent).toBe('获取验证码');

      fireEvent.change(screen.getByPlaceholderText('请输入验证码'), { target: { value: '654321' } });
      await pressLogin();
      expect(cloud.login).toHaveBeenCalledWith(
        expect.objectContaining({ login_type: 'phone', account: '13812345678', code: '654321' }),
      );
      expect(useAppStore.getState().serverUser).toEqual(USER);
      expect(writes).toEqual([]);
    });

    it('asks for both phone and code', async () => {
      setup();
      await toPhone();
      fireEvent.change(phoneField(), { target: { value: '13812345678' } });
      await pressLogin();
      expect(screen.getByRole('alert').textContent).toBe('请输入手机号和验证码');
    });
  });

  it('switches to registration', async () => {
    const { onSwitch } = setup();
    await flush();
    fireEvent.click(screen.getByRole('button', { name: '立即注册' }));
    expect(onSwitch).toHaveBeenCalled();
  });
});
