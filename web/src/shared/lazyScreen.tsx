// Screens loaded on demand: the page's main script carries what the user sees at start, and a
// screen opened later (a settings page, an administration dialog, the model wizard) comes from
// its own chunk. Each chunk is fetched the first time its screen is shown or, earlier, while the
// page is idle after start (preloadScreensWhenIdle), so that a first opening is as quick as
// before. Until the chunk is there the screen shows a quiet stand-in of the pane's size.
import { Suspense, lazy, useState, type ComponentType, type CSSProperties, type ReactNode } from 'react';

/** An empty block filling the pane the screen will fill: nothing flashes, nothing jumps. */
const PANE_STYLE: CSSProperties = { width: '100%', height: '100%', minHeight: '100%' };
export const PANE_FALLBACK: ReactNode = <div data-testid="screen-loading" style={PANE_STYLE} />;

export interface LazyScreenOptions {
  /** Shown while the chunk loads; an empty block of the pane's size unless told. */
  fallback?: ReactNode;
  /**
   * For dialogs rendered closed (isOpen false) until wanted: until its first opening the screen
   * renders nothing and loads nothing; from then on it stays mounted and renders closed as the
   * dialog itself does, so what a dialog keeps while closed (the section it showed) survives.
   */
  onlyWhenOpen?: boolean;
}

export type LazyScreen<P> = ComponentType<P> & {
  /** Fetches the chunk now (once); resolves with the screen's component. */
  preload: () => Promise<ComponentType<P>>;
};

/** Every screen's preload, in the order they were declared. */
const loaders: Array<() => Promise<unknown>> = [];

export function lazyScreen<P extends object>(load: () => Promise<ComponentType<P>>, options: LazyScreenOptions = {}): LazyScreen<P> {
  const fallback = options.fallback === undefined ? PANE_FALLBACK : options.fallback;
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const preload = () =>
    (pending ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        pending = null; // a later opening tries again
        throw error;
      },
    ));
  const Deferred = lazy(() => preload().then((component) => ({ default: component })));

  // Once the chunk is in, a new mount renders the screen directly (no Suspense round, no
  // stand-in); a mount that started before keeps its path so its state survives the arrival.
  function Shown(props: P) {
    const [ready] = useState(() => loaded);
    if (ready) {
      const Ready = ready;
      return <Ready {...props} />;
    }
    return (
      <Suspense fallback={fallback}>
        <Deferred {...props} />
      </Suspense>
    );
  }

  function Screen(props: P) {
    const open = (props as { isOpen?: boolean }).isOpen !== false;
    const [opened, setOpened] = useState(open);
    if (open && !opened) setOpened(true);
    if (options.onlyWhenOpen && !opened && !open) return null;
    return <Shown {...props} />;
  }
  loaders.push(preload);
  return Object.assign(Screen, { preload });
}

let preloading = false;

/**
 * Fetches every screen's chunk, one per idle period, once the page has nothing better to do.
 * Called once after the first render; later calls do nothing.
 */
export function preloadScreensWhenIdle(): void {
  if (preloading) return;
  preloading = true;
  // Without idle callbacks (not every web view has them): after the next paint, and a pause.
  const whenIdle = (run: () => void) => {
    if (typeof window.requestIdleCallback === 'function') window.requestIdleCallback(run, { timeout: 3000 });
    else window.requestAnimationFrame(() => window.setTimeout(run, 50));
  };
  let next = 0;
  const step = () => {
    const load = loaders[next++];
    if (!load) return;
    // A chunk that fails here is fetched again when its screen opens.
    void load()
      .catch(() => undefined)
      .finally(() => whenIdle(step));
  };
  whenIdle(step);
}
