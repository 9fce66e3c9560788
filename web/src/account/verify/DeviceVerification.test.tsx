import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TwoFactorChallenge } from '../../cloud';
import { cloud, resetCloud } from '../testing';
import { DeviceVerification } from './DeviceVerification';

vi.mock('../../cloud', async (importOriginal) => (await import('../testing')).withTestCloud(importOriginal));

const PHONE = { type: 'phone', target: '13812345678', masked_target: '138****5678' };
const EMAIL = { type: 'email', target: 'a@b.cn', masked_target: 'a***@b.cn' };

function challenge(over: Partial<TwoFactorChallenge> = {}): TwoFactorChallenge {
  return { requires_2fa: true, challenge_token: 'ch-1', available_methods: [PHONE], default_method: 'phone', ...over };
}

function setup(c: TwoFactorChallenge = challenge()) {
  const onSuccess = vi.fn();
  const onCancel = vi.fn();
  render(<DeviceVerification challenge={c} onSuccess={onSuccess} onCancel={onCancel} />);
  return { onSuccess, onCancel };
}

const box = (i: number) => screen.getByLabelText(`第 ${i + 1} 位`) as HTMLInputElement;
const values = () => [0, 1, 2, 3, 4, 5].map((i) => box(i).value).join('');
const tick = (ms: number) =>
  act(async () => {
    vi.advanceTimersByTime(ms);
  });
const paste = (text: string) => fireEvent.paste(box(0), { clipboardData: { getData: () => text } });

beforeEach(() => {
  resetCloud();
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('DeviceVerification', () => {
  it('sends a code for the default method when it opens and counts down', async () => {
    setup();
    await tick(0);
    expect(cloud.sendVerificationCode).toHaveBeenCalledWith('13812345678', 'phone');
    expect(screen.getByText('60s 后重新发送')).toBeTruthy();
    expect(screen.getByText('3 分钟内有效 · 剩余 3 次机会')).toBeTruthy();
    await tick(60_000);
    expect(screen.getByRole('button', { name: '重新发送验证码' })).toBeTruthy();
  });

  it('only counts down when the method has no target (the cloud has sent the code)', async () => {
    setup(challenge({ available_methods: [{ type: 'phone', target: '', masked_target: '' }] }));
    await tick(0);
    expect(cloud.sendVerificationCode).not.toHaveBeenCalled();
    expect(screen.getByText('60s 后重新发送')).toBeTruthy();
  });

  it.each([
    [new Error('短信通道繁忙'), '短信通道繁忙'],
    [new Error(''), '发送验证码失败，请检查网络'],
  ])('shows a failed send %s as %s', async (error, text) => {
    cloud.sendVerificationCode.mockRejectedValue(error);
    setup();
    await tick(0);
    expect(screen.getByRole('alert').textContent).toBe(text);
  });

  it('takes digits only and moves the focus forward', async () => {
    setup();
    await tick(0);
    fireEvent.change(box(0), { target: { value: 'a' } });
    expect(box(0).value).toBe('');
    fireEvent.change(box(0), { target: { value: '7' } });
    expect(box(0).value).toBe('7');
    expect(document.activeElement).toBe(box(1));
  });

  it('moves back on Backspace in an empty box', async () => {
    setup();
    await tick(0);
    fireEvent.change(box(0), { target: { value: '1' } });
    fireEvent.keyDown(box(1), { key: 'Backspace' });
    expect(document.activeElement).toBe(box(0));
    expect(box(0).value).toBe('1');
  });

  it('fills the boxes from a partial paste without submitting', async () => {
    setup();
    await tick(0);
    paste('12');
    expect(values()).toBe('12');
    expect(document.activeElement).toBe(box(2));
    await tick(1000);
    expect(cloud.verifyDevice).not.toHaveBeenCalled();
  });

  it('takes the first six digits of pasted text and submits after 150 ms', async () => {
    cloud.verifyDevice.mockResolvedValue({ token: 't', user: { id: 'u', username: 'u' } });
    const { onSuccess } = setup();
    await tick(0);
    paste('验证码: 98-76 54 32 10');
    expect(values()).toBe('987654');
    await tick(149);
    expect(cloud.verifyDevice).not.toHaveBeenCalled();
    await tick(1);
    expect(cloud.verifyDevice).toHaveBeenCalledWith('ch-1', '987654', 'phone');
    expect(screen.getByText('验证成功，正在登录...')).toBeTruthy();
    await tick(799);
    expect(onSuccess).not.toHaveBeenCalled();
    await tick(1);
    expect(onSuccess).toHaveBeenCalledWith({ token: 't', user: { id: 'u', username: 'u' } });
  });

  it('submits when the sixth box is typed into a full code', async () => {
    setup();
    await tick(0);
    '12345'.split('').forEach((d, i) => fireEvent.change(box(i), { target: { value: d } }));
    fireEvent.change(box(5), { target: { value: '6' } });
    await tick(150);
    expect(cloud.verifyDevice).toHaveBeenCalledWith('ch-1', '123456', 'phone');
  });

  it('asks for six digits when submitted early', async () => {
    setup();
    await tick(0);
    paste('123');
    fireEvent.click(screen.getByRole('button', { name: /验证并登录/ }));
    expect(screen.getByRole('alert').textContent).toBe('请输入 6 位验证码');
    expect(cloud.verifyDevice).not.toHaveBeenCalled();
  });

  it.each([
    ['验证码错误，剩余 2 次', '验证码错误，剩余 2 次', '2', false],
    ['验证码错误', '验证码错误', '3', false],
    ['', '验证失败', '3', false],
    ['验证码错误，剩余0次', '验证尝试次数过多，请重新登录', null, true],
    ['验证已作废', '验证尝试次数过多，请重新登录', null, true],
    ['验证会话已过期', '验证超时，请重新登录', null, true],
  ])('a failure %j shows %j, %s attempts left, ends: %s', async (message, text, left, ends) => {
    cloud.verifyDevice.mockRejectedValue(new Error(message));
    const { onCancel } = setup();
    await tick(0);
    paste('123456');
    await tick(150);
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(values()).toBe('');
    // An ended verification no longer speaks of its validity or of attempts left.
    if (left) expect(screen.getByText(`3 分钟内有效 · 剩余 ${left} 次机会`)).toBeTruthy();
    else expect(screen.queryByText(/次机会|分钟内有效|重新发送/)).toBeNull();
    await tick(2000);
    expect(onCancel.mock.calls.length > 0).toBe(ends);
  });

  it('a third wrong code that locks the verification leaves no count of attempts beside the lockout', async () => {
    cloud.verifyDevice
      .mockRejectedValueOnce(new Error('验证码错误，剩余 2 次'))
      .mockRejectedValueOnce(new Error('验证码错误，剩余 1 次'))
      .mockRejectedValueOnce(new Error('验证码错误次数过多'));
    setup();
    await tick(0);
    for (const left of ['2', '1']) {
      paste('123456');
      await tick(150);
      expect(screen.getByText(`3 分钟内有效 · 剩余 ${left} 次机会`)).toBeTruthy();
    }
    paste('123456');
    await tick(150);
    expect(screen.getByRole('alert').textContent).toBe('验证尝试次数过多，请重新登录');
    expect(screen.queryByText(/剩余 \d 次机会/)).toBeNull();
  });

  it('switches between SMS and e-mail, emptying the boxes and sending a new code', async () => {
    setup(challenge({ available_methods: [PHONE, EMAIL], default_method: 'email' }));
    await tick(0);
    expect(cloud.sendVerificationCode).toHaveBeenLastCalledWith('a@b.cn', 'email');
    expect(screen.getByText('验证码已发送至 a***@b.cn')).toBeTruthy();
    paste('12');
    fireEvent.click(screen.getByRole('tab', { name: '短信' }));
    await tick(0);
    expect(values()).toBe('');
    expect(document.activeElement).toBe(box(0));
    expect(cloud.sendVerificationCode).toHaveBeenLastCalledWith('13812345678', 'phone');
    expect(screen.getByText('验证码已发送至 138****5678')).toBeTruthy();
    cloud.verifyDevice.mockResolvedValue({ token: 't', user: { id: 'u', username: 'u' } });
    paste('123456');
    await tick(150);
    expect(cloud.verifyDevice).toHaveBeenCalledWith('ch-1', '123456', 'phone');
  });

  it('offers no method choice with a single method', async () => {
    setup();
    await tick(0);
    expect(screen.queryByText('验证方式')).toBeNull();
  });
});
