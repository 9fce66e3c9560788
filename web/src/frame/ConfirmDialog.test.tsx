import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { askConfirm } from './confirm';
import { ConfirmDialog } from './ConfirmDialog';

describe('askConfirm', () => {
  it('answers false at once without a dialog', async () => {
    await expect(askConfirm('删除?')).resolves.toBe(false);
  });

  it('uses the default title and buttons for a plain text, keeping line breaks', async () => {
    render(<ConfirmDialog />);
    act(() => void askConfirm('第一行\n第二行'));
    expect(screen.getByRole('heading').textContent).toBe('确认操作');
    expect(screen.getByText('取消')).toBeTruthy();
    expect(screen.getByText('确定')).toBeTruthy();
    expect(document.querySelector('.confirm__message')!.textContent).toBe('第一行\n第二行');
  });

  it.each([
    ['confirm', (o: { confirmText: string }) => fireEvent.click(screen.getByText(o.confirmText)), true],
    ['cancel', () => fireEvent.click(screen.getByText('算了')), false],
    ['backdrop', () => fireEvent.mouseDown(screen.getByTestId('confirm-backdrop')), false],
    ['escape', () => fireEvent.keyDown(document, { key: 'Escape' }), false],
  ])('answers by %s and closes', async (_name, act_, expected) => {
    render(<ConfirmDialog />);
    const options = { title: '删除机器人', message: '确定删除?', confirmText: '删除', cancelText: '算了', danger: true };
    let answer!: Promise<boolean>;
    act(() => {
      answer = askConfirm(options);
    });
    expect(screen.getByText('删除机器人')).toBeTruthy();
    expect(screen.getByText('删除').className).toContain('tdr-btn--danger');
    act(() => act_(options));
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('answers false for a question replaced by a newer one, which is then shown', async () => {
    render(<ConfirmDialog />);
    let first!: Promise<boolean>;
    let second!: Promise<boolean>;
    act(() => {
      first = askConfirm('旧的问题');
    });
    act(() => {
      second = askConfirm('新的问题');
    });
    await expect(first).resolves.toBe(false);
    expect(screen.queryByText('旧的问题')).toBeNull();
    fireEvent.click(screen.getByText('确定'));
    await expect(second).resolves.toBe(true);
  });

  it('answers false when the dialog goes away with a question open', async () => {
    const { unmount } = render(<ConfirmDialog />);
    let answer!: Promise<boolean>;
    act(() => {
      answer = askConfirm('还在吗');
    });
    unmount();
    await expect(answer).resolves.toBe(false);
  });
});
