import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { AdminSearchField } from './AdminSearchField';

const field = () => screen.getByTestId<HTMLInputElement>('search');

describe('the settings member search', () => {
  it('shows each key at once and hands on the search after the paint, once for quick keys', async () => {
    const onChange = vi.fn();
    render(<AdminSearchField value="" onChange={onChange} placeholder="搜索成员" testId="search" />);
    for (const text of ['1', '12', '123']) fireEvent.change(field(), { target: { value: text } });
    expect(field().value).toBe('123');
    expect(onChange).not.toHaveBeenCalled();
    await waitFor(() => expect(onChange).toHaveBeenCalledWith('123'));
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('starts from the search kept, and hands on text typed just before it goes', () => {
    const onChange = vi.fn();
    const { unmount } = render(<AdminSearchField value="林" onChange={onChange} placeholder="搜索成员" testId="search" />);
    expect(field().value).toBe('林');
    fireEvent.change(field(), { target: { value: '林小' } });
    unmount();
    expect(onChange).toHaveBeenCalledWith('林小');
  });

  it('shows a search set elsewhere, and the field renders nothing per key', async () => {
    const onChange = vi.fn();
    const { rerender } = render(<AdminSearchField value="ab" onChange={onChange} placeholder="搜索成员" testId="search" />);
    rerender(<AdminSearchField value="" onChange={onChange} placeholder="搜索成员" testId="search" />);
    expect(field().value).toBe('');
    fireEvent.change(field(), { target: { value: 'x' } });
    await waitFor(() => expect(onChange).toHaveBeenCalledWith('x'));
    expect(onChange).toHaveBeenCalledTimes(1);
  });
});
