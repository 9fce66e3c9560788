import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ModalShell } from './ModalShell';

describe('ModalShell', () => {
  it.each([
    ['isOpen false', { isOpen: false }, false],
    ['open false', { open: false }, false],
    ['isOpen true', { isOpen: true }, true],
    ['open true', { open: true }, true],
    ['neither given', {}, true],
  ])('%s', (_name, props, shown) => {
    render(
      <ModalShell {...props} onClose={() => {}} title="标题">
        内容
      </ModalShell>,
    );
    expect(screen.queryByText('内容') !== null).toBe(shown);
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' }), true],
    ['the backdrop', () => fireEvent.mouseDown(screen.getByTestId('modal-backdrop')), true],
    ['the close button', () => fireEvent.click(screen.getByLabelText('关闭')), true],
    ['a press inside', () => fireEvent.mouseDown(screen.getByText('内容')), false],
  ])('closes by %s', (_name, act, closes) => {
    const onClose = vi.fn();
    render(
      <ModalShell isOpen onClose={onClose} title="标题">
        <p>内容</p>
      </ModalShell>,
    );
    act();
    expect(onClose.mock.calls.length > 0).toBe(closes);
  });

  it('closes only the front dialog on Escape', () => {
    const back = vi.fn();
    const front = vi.fn();
    render(
      <>
        <ModalShell isOpen onClose={back} title="后">
          后
        </ModalShell>
        <ModalShell isOpen onClose={front} title="前">
          前
        </ModalShell>
      </>,
    );
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(front).toHaveBeenCalled();
    expect(back).not.toHaveBeenCalled();
  });

  it('stops the page from scrolling while open', () => {
    const { rerender } = render(
      <ModalShell isOpen onClose={() => {}}>
        x
      </ModalShell>,
    );
    expect(document.body.style.overflow).toBe('hidden');
    rerender(
      <ModalShell isOpen={false} onClose={() => {}}>
        x
      </ModalShell>,
    );
    expect(document.body.style.overflow).toBe('');
  });

  it.each([
    ['sm', 'modal-shell--sm'],
    ['md', 'modal-shell--md'],
    ['lg', 'modal-shell--lg'],
  ] as const)('size %s', (size, cls) => {
    render(
      <ModalShell isOpen onClose={() => {}} size={size} title="标题" footer={<button>好</button>}>
        x
      </ModalShell>,
    );
    expect(screen.getByRole('dialog').classList.contains(cls)).toBe(true);
    expect(screen.getByText('好')).toBeTruthy();
  });
});
