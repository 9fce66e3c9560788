import { act, render, screen } from '@testing-library/react';
import { useState, type ReactElement } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { lazyScreen, preloadScreensWhenIdle } from './lazyScreen';

/** A module load the test finishes by hand. */
function deferredModule() {
  let resolve!: (c: (p: { label: string }) => ReactElement) => void;
  let reject!: (e: Error) => void;
  const load = vi.fn(
    () =>
      new Promise<(p: { label: string }) => ReactElement>((res, rej) => {
        resolve = res;
        reject = rej;
      }),
  );
  const Page = ({ label }: { label: string }) => <p data-testid="page">{label}</p>;
  return { load, finish: () => act(async () => resolve(Page)), fail: () => act(async () => reject(new Error('no chunk'))) };
}

describe('lazyScreen', () => {
  // First: the idle preload walks every screen declared so far in this module.
  it('fetches every screen once the page is idle, one after the other', async () => {
    const idle: Array<() => void> = [];
    Object.assign(window, { requestIdleCallback: (run: () => void) => idle.push(run) });
    const Page = () => <p />;
    const loads = [vi.fn(async () => Page), vi.fn(async () => Page)];
    loads.forEach((load) => lazyScreen(load));
    preloadScreensWhenIdle();
    preloadScreensWhenIdle(); // a second call starts nothing more
    expect(loads[0]).not.toHaveBeenCalled();
    expect(idle).toHaveLength(1);
    await act(async () => idle.shift()!());
    expect(loads[0]).toHaveBeenCalledTimes(1);
    expect(loads[1]).not.toHaveBeenCalled();
    await act(async () => idle.shift()!());
    expect(loads.map((l) => l.mock.calls.length)).toEqual([1, 1]);
    Reflect.deleteProperty(window, 'requestIdleCallback');
  });

  it('shows the pane stand-in until the chunk is in, then the screen with its props', async () => {
    const m = deferredModule();
    const Screen = lazyScreen(m.load);
    render(<Screen label="一" />);
    expect(screen.getByTestId('screen-loading')).toBeTruthy();
    expect(screen.queryByTestId('page')).toBeNull();
    await m.finish();
    expect(screen.getByTestId('page').textContent).toBe('一');
    expect(screen.queryByTestId('screen-loading')).toBeNull();
  });

  it('renders a preloaded screen at once, without a stand-in, and loads its chunk once', async () => {
    const m = deferredModule();
    const Screen = lazyScreen(m.load);
    const preloading = Screen.preload();
    await m.finish();
    await preloading;
    render(<Screen label="二" />);
    expect(screen.getByTestId('page').textContent).toBe('二');
    expect(screen.queryByTestId('screen-loading')).toBeNull();
    await Screen.preload();
    expect(m.load).toHaveBeenCalledTimes(1);
  });

  it('keeps a dialog that is closed unloaded and empty, loads it on opening, and keeps its state when closed', async () => {
    const m = deferredModule();
    // A dialog that keeps a count while closed, the way the settings dialogs keep their section.
    const Dialog = lazyScreen((async () => {
      const Page = await m.load();
      return function Counting({ isOpen, label }: { isOpen: boolean; label: string }) {
        const [count, setCount] = useState(0);
        return isOpen ? (
          <button type="button" onClick={() => setCount(count + 1)}>
            <Page label={`${label}${count}`} />
          </button>
        ) : null;
      };
    }) as () => Promise<(p: { isOpen: boolean; label: string }) => ReactElement | null>, { fallback: null, onlyWhenOpen: true });
    let setOpen!: (open: boolean) => void;
    function Host() {
      const [isOpen, set] = useState(false);
      setOpen = set;
      return <Dialog isOpen={isOpen} label="三" />;
    }
    const { container } = render(<Host />);
    expect(m.load).not.toHaveBeenCalled();
    expect(container.innerHTML).toBe('');
    act(() => setOpen(true));
    expect(m.load).toHaveBeenCalledTimes(1);
    await m.finish();
    expect(screen.getByTestId('page').textContent).toBe('三0');
    act(() => screen.getByRole('button').click());
    act(() => setOpen(false));
    expect(container.innerHTML).toBe('');
    act(() => setOpen(true));
    expect(screen.getByTestId('page').textContent).toBe('三1');
  });

  it('fetches again after a failed load', async () => {
    const m = deferredModule();
    const Screen = lazyScreen(m.load);
    const firstFailed = expect(Screen.preload()).rejects.toThrow('no chunk');
    await m.fail();
    await firstFailed;
    const second = Screen.preload();
    await m.finish();
    await second;
    render(<Screen label="四" />);
    expect(screen.getByTestId('page').textContent).toBe('四');
    expect(m.load).toHaveBeenCalledTimes(2);
  });
});
