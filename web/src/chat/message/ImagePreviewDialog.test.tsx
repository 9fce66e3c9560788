import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ImagePreviewDialog } from './ImagePreviewDialog';

const download = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('./useFileDownload', async (importOriginal) => ({ ...(await importOriginal<object>()), downloadFile: download }));

afterEach(() => vi.useRealTimers());

describe('ImagePreviewDialog', () => {
  it('loads, retries after an error, and closes on Escape', () => {
    const onClose = vi.fn();
    render(<ImagePreviewDialog isOpen imageUrl="http://cloud/a.png" imageName="a.png" onClose={onClose} />);
    expect(screen.getByText('加载中...')).toBeTruthy();
    fireEvent.error(screen.getByAltText('a.png'));
    expect(screen.getByText('图片加载失败')).toBeTruthy();
    fireEvent.click(screen.getByText('点击重试'));
    fireEvent.load(screen.getByAltText('a.png'));
    expect(screen.getByTitle('下载图片')).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalled();
  });

  it('downloads once, and the button cannot be pressed again within 3 seconds', () => {
    vi.useFakeTimers();
    render(<ImagePreviewDialog isOpen imageUrl="http://cloud/a.png" imageName="a.png" onClose={vi.fn()} />);
    fireEvent.load(screen.getByAltText('a.png'));
    const button = () => screen.getByTitle('下载图片') as HTMLButtonElement;
    fireEvent.click(button());
    expect(button().textContent).toContain('下载中...');
    fireEvent.click(button());
    act(() => vi.advanceTimersByTime(800));
    expect(button().textContent).toContain('已触发下载');
    expect(button().disabled).toBe(true);
    act(() => vi.advanceTimersByTime(2200));
    expect(button().disabled).toBe(false);
    expect(download).toHaveBeenCalledTimes(1);
    expect(download).toHaveBeenCalledWith('http://cloud/a.png', 'a.png');
  });
});
