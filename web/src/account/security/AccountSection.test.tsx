import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { askConfirm, showToast } from '../../frame';
import { resetAppStore, useAppStore } from '../../store';
import { cloud, resetCloud } from '../testing';
import { AccountSection } from './AccountSection';

vi.mock('../../cloud', async (importOriginal) => (await import('../testing')).withTestCloud(importOriginal));
vi.mock('../../frame', async (importOriginal) => ({
  ...(await importOriginal<Record<string, unknown>>()),
  showToast: vi.fn(),
  askConfirm: vi.fn(),
}));

const USER = { id: 'A00001', username: 'alice' };
const THIS_PC = { id: 's1', machine_hash: 'hash-here', device_name: '本机', os: 'Linux', online_status: 'online' };
const PHONE = { id: 's2', machine_hash: 'hash-phone', device_name: '我的手机', os: 'Android', brand: 'Xiaomi', model: '14' };

const flush = () => act(async () => {});

async function setup() {
  const onClose = vi.fn();
  render(<AccountSection userId="A00001" onClose={onClose} />);
  await flush();
  await flush();
  return { onClose };
}

const click = (el: Element) =>
  act(async () => {
    fireEvent.click(el);
  });

beforeEach(() => {
  resetCloud();
  resetAppStore();
  vi.mocked(showToast).mockReset();
  vi.mocked(askConfirm).mockReset();
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('AccountSection', () => {
  it('shows the account, its bindings and the security log', async () => {
    cloud.getAccountInfo.mockResolvedValue({ id: 'A00001', username: '爱丽丝', phone: '138****5678' });
    cloud.getSecurityLogs.mockResolvedValue({ logs: [{ id: 1, action: '密码登录', created_at: '2024-05-01T08:00:00Z' }] });
    await setup();
    expect(screen.getByText('我的账号')).toBeTruthy();
    expect(screen.getByText('爱丽丝')).toBeTruthy();
    expect(screen.getByText('ID: A00001')).toBeTruthy();
    expect(screen.getByText('已绑定: 138****5678')).toBeTruthy();
    expect(screen.getByText('未绑定')).toBeTruthy();
    expect(screen.getByRole('button', { name: '修改' })).toBeTruthy();
    expect(screen.getByRole('button', { name: '绑定' })).toBeTruthy();
    expect(screen.getByText('密码登录')).toBeTruthy();
    expect(screen.getByText('暂无登录设备')).toBeTruthy();
  });

  it('says what could not be loaded, never the empty states, and loads again on 重试', async () => {
    for (const m of ['getAccountInfo', 'getLoginSessions', 'getSecurityLogs', 'getSecurityStatus'] as const) {
      cloud[m].mockRejectedValue(new Error('无法连接服务器，请检查网络连接'));
    }
    await setup();
    expect(screen.getByText('alice')).toBeTruthy();
    for (const falseData of ['未绑定', '暂无登录设备', '暂无安全日志', '账户安全提醒']) {
      expect(screen.queryByText(falseData)).toBeNull();
    }
    expect(screen.queryByRole('button', { name: '绑定' })).toBeNull();
    const failures = screen.getAllByRole('alert').map((el) => el.textContent);
    expect(failures).toEqual(['绑定信息加载失败重试', '登录设备加载失败重试', '安全日志加载失败重试']);

    // The cloud is back: one 重试 loads every part again.
    cloud.getAccountInfo.mockResolvedValue({ id: 'A00001', username: 'alice', phone: '138****5678' });
    cloud.getLoginSessions.mockResolvedValue({ sessions: [PHONE] });
    cloud.getSecurityLogs.mockResolvedValue({ logs: [] });
    await click(screen.getAllByRole('button', { name: '重试' })[1]);
    await flush();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('已绑定: 138****5678')).toBeTruthy();
    expect(screen.getByText('我的手机')).toBeTruthy();
    expect(screen.getByText('暂无安全日志')).toBeTruthy();
  });

  it('an answer without its list counts as not loaded', async () => {
    cloud.getLoginSessions.mockResolvedValue({});
    await setup();
    expect(screen.queryByText('暂无登录设备')).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe('登录设备加载失败重试');
  });

  it('shows 加载中... until the account has loaded', async () => {
    cloud.getAccountInfo.mockReturnValue(new Promise(() => {}));
    await setup();
    expect(screen.getAllByText('加载中...')).toHaveLength(3);
    expect(screen.queryByText('未绑定')).toBeNull();
  });

  it.each([
    [false, true],
    [true, false],
  ])('with twofa_bound %s the reminder is shown: %s', async (bound, shown) => {
    cloud.getSecurityStatus.mockResolvedValue({ twofa_bound: bound });
    await setup();
    expect(screen.queryByText('账户安全提醒') !== null).toBe(shown);
  });

  it('hides the reminder when closed', async () => {
    cloud.getSecurityStatus.mockResolvedValue({ twofa_bound: false });
    await setup();
    fireEvent.click(screen.getByRole('button', { name: '关闭提醒' }));
    expect(screen.queryByText('账户安全提醒')).toBeNull();
  });

  it('registers this device once and loads again', async () => {
    useAppStore.setState({ deviceInfo: { machineHash: 'hash-here', os: 'Linux', deviceName: 'desk' } });
    cloud.getLoginSessions.mockResolvedValueOnce({ sessions: [] }).mockResolvedValue({ sessions: [THIS_PC] });
    await setup();
    expect(cloud.registerDeviceSession).toHaveBeenCalledWith('A00001', {
      machine_hash: 'hash-here',
      os: 'Linux',
      device_name: 'desk',
    });
    expect(screen.getByText('本机')).toBeTruthy();
  });

  describe('devices', () => {
    beforeEach(() => {
      useAppStore.setState({ deviceInfo: { machineHash: 'hash-here', os: 'Linux', deviceName: 'desk' } });
      cloud.getLoginSessions.mockResolvedValue({ sessions: [THIS_PC, PHONE] });
    });

    const row = (id: string) => screen.getByTestId(`device-${id}`);
    const deleteButton = (id: string) => within(row(id)).getByRole('button', { name: '删除' }) as HTMLButtonElement;

    it('lists each session with its state and description', async () => {
      await setup();
      expect(within(row('s1')).getByText('当前')).toBeTruthy();
      expect(within(row('s1')).getByText('● 在线')).toBeTruthy();
      expect(within(row('s2')).getByText('○ 离线')).toBeTruthy();
      expect(within(row('s2')).getByText('Xiaomi · 14')).toBeTruthy();
    });

    it.each([
      ['s1', true, '无法删除当前设备'],
      ['s2', false, '删除设备'],
    ])('the delete button of %s is disabled: %s (%s)', async (id, disabled, title) => {
      await setup();
      expect(deleteButton(id).disabled).toBe(disabled);
      expect(deleteButton(id).title).toBe(title);
    });

    it.each([
      ['s1', false],
      ['s2', true],
    ])('the context menu of %s offers deletion: %s', async (id, offered) => {
      await setup();
      fireEvent.contextMenu(row(id), { clientX: 10, clientY: 10 });
      expect(screen.getByRole('menuitem', { name: '设备信息' })).toBeTruthy();
      expect(screen.queryByRole('menuitem', { name: '删除设备' }) !== null).toBe(offered);
    });

    it.each([
      [true, true],
      [false, false],
    ])('signing a device out, confirmed %s, deletes it: %s', async (confirmed, deleted) => {
      vi.mocked(askConfirm).mockResolvedValue(confirmed);
      await setup();
      await click(deleteButton('s2'));
      expect(askConfirm).toHaveBeenCalledWith(
        expect.objectContaining({ title: '确认退出设备', confirmText: '退出设备', message: expect.stringContaining('「我的手机」') }),
      );
      expect(cloud.deleteSession.mock.calls).toEqual(deleted ? [['A00001', 's2']] : []);
    });

    it('deletes from the context menu after its own question', async () => {
      vi.mocked(askConfirm).mockResolvedValue(true);
      await setup();
      fireEvent.contextMenu(row('s2'), { clientX: 10, clientY: 10 });
      await click(screen.getByRole('menuitem', { name: '删除设备' }));
      expect(askConfirm).toHaveBeenCalledWith(
        expect.objectContaining({ title: '删除设备', confirmText: '删除', message: '确定要退出设备「我的手机」的登录吗？' }),
      );
      expect(cloud.deleteSession).toHaveBeenCalledWith('A00001', 's2');
    });

    it('shows a session in the information dialog', async () => {
      await setup();
      fireEvent.click(row('s1'));
      const dialog = screen.getByRole('dialog', { name: '设备信息' });
      expect(within(dialog).getByText('● 当前设备')).toBeTruthy();
      expect(within(dialog).getByText('在线')).toBeTruthy();
      expect((within(dialog).getByRole('button', { name: '不可删除' }) as HTMLButtonElement).disabled).toBe(true);
      expect(within(dialog).getAllByText('-').length > 0).toBe(true);
    });
  });

  describe('password change', () => {
    const openDialog = async () => {
      await setup();
      await click(screen.getByRole('button', { name: '修改密码' }));
    };
    const input = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

    it('refuses six equal digits before any request', async () => {
      await openDialog();
      fireEvent.click(screen.getByRole('tab', { name: '原密码修改' }));
      input('当前密码', 'oldpass1');
      input('新密码', '111111');
      input('确认新密码', '111111');
      await click(screen.getByRole('button', { name: '确认修改' }));
      expect(screen.getByRole('alert').textContent).toBe('密码不能为重复的数字');
      expect(cloud.changePassword).not.toHaveBeenCalled();
    });

    it('tells when the new passwords differ and keeps the button disabled', async () => {
      await openDialog();
      fireEvent.click(screen.getByRole('tab', { name: '原密码修改' }));
      input('当前密码', 'oldpass1');
      input('新密码', 'newpass1');
      input('确认新密码', 'newpass2');
      expect(screen.getByText('两次输入的密码不一致')).toBeTruthy();
      expect((screen.getByRole('button', { name: '确认修改' }) as HTMLButtonElement).disabled).toBe(true);
    });

    it('changes it with the current password and reports success for 2 s', async () => {
      await openDialog();
      fireEvent.click(screen.getByRole('tab', { name: '原密码修改' }));
      input('当前密码', 'oldpass1');
      input('新密码', 'newpass1');
      input('确认新密码', 'newpass1');
      vi.useFakeTimers();
      await click(screen.getByRole('button', { name: '确认修改' }));
      expect(cloud.changePassword).toHaveBeenCalledWith('A00001', 'oldpass1', 'newpass1', false);
      expect(screen.queryByRole('dialog', { name: '修改密码' })).toBeNull();
      expect(screen.getByText('修改成功')).toBeTruthy();
      await act(async () => {
        vi.advanceTimersByTime(2000);
      });
      expect(screen.queryByText('修改成功')).toBeNull();
    });

    it('changes it with a code sent to the bound phone', async () => {
      cloud.getUserContact.mockResolvedValue({ has_phone: true, has_email: true, phone: '138****5678' });
      await openDialog();
      expect(screen.getByText('138****5678')).toBeTruthy();
      await click(screen.getByRole('button', { name: '发送验证码' }));
      expect(cloud.sendPasswordResetCode).toHaveBeenCalledWith('A00001', 'phone');
      input('验证码', '246810');
      input('新密码', 'newpass1');
      input('确认新密码', 'newpass1');
      await click(screen.getByRole('button', { name: '确认修改' }));
      expect(cloud.changePassword).toHaveBeenCalledWith('A00001', '246810', 'newpass1', true);
    });

    it.each([
      [{ has_phone: false, has_email: false }],
      [null],
    ])('without a bound contact (%j) asks to bind one first', async (contact) => {
      if (contact) cloud.getUserContact.mockResolvedValue(contact);
      else cloud.getUserContact.mockRejectedValue(new Error('down'));
      await openDialog();
      expect(screen.getByText('未绑定手机或邮箱，请先绑定联系方式')).toBeTruthy();
    });

    it.each([
      [new Error('原密码错误'), '原密码错误'],
      [new Error(''), '修改密码失败'],
    ])('shows a failed change %s as %s', async (error, text) => {
      cloud.changePassword.mockRejectedValue(error);
      await openDialog();
      fireEvent.click(screen.getByRole('tab', { name: '原密码修改' }));
      input('当前密码', 'oldpass1');
      input('新密码', 'newpass1');
      input('确认新密码', 'newpass1');
      await click(screen.getByRole('button', { name: '确认修改' }));
      expect(screen.getByRole('alert').textContent).toBe(text);
    });
  });

  describe('binding', () => {
    it.each([
      ['绑定', 'phone', '请输入手机号', '1381234567', '13812345678', 'bindPhone'],
      ['绑定', 'email', '请输入邮箱地址', 'someone', 'someone@b.cn', 'bindEmail'],
    ] as const)('%s %s: sending needs a complete target, binding needs 6 digits', async (_b, kind, placeholder, partial, full, method) => {
      cloud.getAccountInfo.mockResolvedValue(kind === 'phone' ? { email: 'x@y.cn' } : { phone: '138' });
      await setup();
      await click(screen.getByRole('button', { name: '绑定' }));
      const send = () => screen.getByRole('button', { name: '获取验证码' }) as HTMLButtonElement;
      fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value: partial } });
      expect(send().disabled).toBe(true);
      fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value: full } });
      expect(send().disabled).toBe(false);
      await click(send());
      expect(cloud.sendVerificationCode).toHaveBeenCalledWith(full, kind);
      fireEvent.change(screen.getByLabelText('验证码'), { target: { value: '12a345' } });
      expect((screen.getByRole('button', { name: '确认绑定' }) as HTMLButtonElement).disabled).toBe(true);
      fireEvent.change(screen.getByLabelText('验证码'), { target: { value: '123456' } });
      cloud.getAccountInfo.mockClear();
      await click(screen.getByRole('button', { name: '确认绑定' }));
      expect(cloud[method]).toHaveBeenCalledWith('A00001', full, '123456');
      expect(cloud.getAccountInfo).toHaveBeenCalled();
      expect(screen.queryByRole('dialog')).toBeNull();
    });

    it('shows a failed binding', async () => {
      cloud.bindPhone.mockRejectedValue(new Error(''));
      await setup();
      await click(screen.getAllByRole('button', { name: '绑定' })[0]);
      fireEvent.change(screen.getByPlaceholderText('请输入手机号'), { target: { value: '13812345678' } });
      fireEvent.change(screen.getByLabelText('验证码'), { target: { value: '123456' } });
      await click(screen.getByRole('button', { name: '确认绑定' }));
      expect(screen.getByRole('alert').textContent).toBe('绑定手机失败');
    });
  });

  describe('account deletion', () => {
    const deleteAccount = () => click(screen.getAllByRole('button', { name: '注销账号' }).at(-1)!);

    it('asks twice, deletes, logs out and closes the dialog', async () => {
      vi.mocked(askConfirm).mockResolvedValue(true);
      const { onClose } = await setup();
      await deleteAccount();
      expect(vi.mocked(askConfirm).mock.calls.map(([o]) => (o as { title: string }).title)).toEqual(['注销账号', '再次确认']);
      expect(cloud.deleteAccount).toHaveBeenCalledWith('A00001');
      expect(useAppStore.getState().serverUser).toBeNull();
      expect(onClose).toHaveBeenCalled();
    });

    it.each([
      [[false]],
      [[true, false]],
    ])('stops when an answer is no (%j)', async (answers) => {
      answers.forEach((a) => vi.mocked(askConfirm).mockResolvedValueOnce(a));
      const { onClose } = await setup();
      await deleteAccount();
      expect(cloud.deleteAccount).not.toHaveBeenCalled();
      expect(onClose).not.toHaveBeenCalled();
    });

    it('reports a failure and stays signed in', async () => {
      vi.mocked(askConfirm).mockResolvedValue(true);
      cloud.deleteAccount.mockRejectedValue(new Error('down'));
      const { onClose } = await setup();
      await deleteAccount();
      expect(showToast).toHaveBeenCalledWith('注销账号失败', 'error');
      expect(useAppStore.getState().serverUser).toEqual(USER);
      expect(onClose).not.toHaveBeenCalled();
    });
  });
});
