import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { resetAppStore, useAppStore } from '../store';
import { SecretInputModal, type Notify, type SecretBridge } from './SecretInputModal';

const SECRET = 'sk-very-secret-value';

let bridge: { resolveQuestion: Mock<SecretBridge['resolveQuestion']>; cancelQuestion: Mock<SecretBridge['cancelQuestion']> };
let notify: Mock<Notify>;
let logged: string[];

function open(over: Record<string, unknown> = {}) {
  act(() =>
    useAppStore.getState().setSecretPrompt({
      open: true,
      channelId: 'd99',
      botId: '100000001',
      botName: 'Helper',
      botAvatar: '',
      questionRecordId: 'rec-1',
      questionId: 'k',
      secretName: 'OPENAI_KEY',
      reason: '调用模型',
      allowedHosts: ['api.example.com'],
      existing: true,
      ...over,
    }),
  );
}

beforeEach(() => {
  resetAppStore();
  logged = [];
  for (const level of ['log', 'warn', 'error', 'info', 'debug'] as const) {
    vi.spyOn(console, level).mockImplementation((...args: unknown[]) => {
      logged.push(args.map((a) => (a instanceof Error ? a.message : typeof a === 'string' ? a : JSON.stringify(a))).join(' '));
    });
  }
  bridge = {
    resolveQuestion: vi.fn<SecretBridge['resolveQuestion']>(async () => 'ok'),
    cancelQuestion: vi.fn<SecretBridge['cancelQuestion']>(async () => 'ok'),
  };
  notify = vi.fn<Notify>();
});
afterEach(() => vi.restoreAllMocks());

describe('SecretInputModal', () => {
  it('is hidden while no prompt is open', () => {
    render(<SecretInputModal bridge={bridge} notify={notify} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows the prompt and sends the value only in question.resolve', async () => {
    render(<SecretInputModal bridge={bridge} notify={notify} />);
    open();
    expect(screen.getByText('Helper 请求输入密钥')).toBeTruthy();
    expect(screen.getByText('已存在同名密钥，保存将更新它')).toBeTruthy();
    expect(screen.getByText('将被允许发送到：api.example.com')).toBeTruthy();
    const input = screen.getByPlaceholderText('粘贴或输入密钥…') as HTMLInputElement;
    expect(input.type).toBe('password');
    fireEvent.change(input, { target: { value: SECRET } });
    await act(async () => {
      fireEvent.keyDown(input, { key: 'Enter' });
    });
    expect(bridge.resolveQuestion).toHaveBeenCalledWith('rec-1', { k: [SECRET] }, 'secret-input', ['api.example.com']);
    expect(notify).toHaveBeenCalledWith('密钥已安全保存', 'success');
    expect(useAppStore.getState().secretPrompt.open).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(JSON.stringify(useAppStore.getState())).not.toContain(SECRET);
    expect(localStorage.getItem('tidaro-state') ?? '').not.toContain(SECRET);
    expect(logged.join('\n')).not.toContain(SECRET);
  });

  it.each([['', ''], ['blank', '   ']])('an empty value (%s) shows a notice and sends nothing', async (_n, value) => {
    render(<SecretInputModal bridge={bridge} notify={notify} />);
    open();
    fireEvent.change(screen.getByPlaceholderText('粘贴或输入密钥…'), { target: { value } });
    await act(async () => {
      fireEvent.click(screen.getByText('保存'));
    });
    expect(notify).toHaveBeenCalledWith('请输入密钥内容', 'error');
    expect(bridge.resolveQuestion).not.toHaveBeenCalled();
  });

  it('a failed save keeps the dialog open and logs no value', async () => {
    bridge.resolveQuestion.mockRejectedValue(new Error('RPC question.resolve: not connected'));
    render(<SecretInputModal bridge={bridge} notify={notify} />);
    open();
    fireEvent.change(screen.getByPlaceholderText('粘贴或输入密钥…'), { target: { value: SECRET } });
    await act(async () => {
      fireEvent.click(screen.getByText('保存'));
    });
    expect(notify).toHaveBeenCalledWith('保存失败：RPC question.resolve: not connected', 'error');
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(logged.join('\n')).not.toContain(SECRET);
  });

  it('the show toggle reveals the value; a click on the backdrop cancels', async () => {
    render(<SecretInputModal bridge={bridge} notify={notify} />);
    open();
    fireEvent.click(screen.getByTitle('显示'));
    expect((screen.getByPlaceholderText('粘贴或输入密钥…') as HTMLInputElement).type).toBe('text');
    await act(async () => {
      fireEvent.mouseDown(screen.getByTestId('secret-backdrop'));
    });
    expect(bridge.cancelQuestion).toHaveBeenCalledWith('rec-1', 'secret-input');
    expect(useAppStore.getState().secretPrompt.open).toBe(false);
  });
});
