// Small helpers that belong to no area: every area may import them, they import nothing (types aside).
export { errorText } from './errorText';
export { randomBase36 } from './random';
export { textOf } from './textOf';
export { onRightClick } from './onRightClick';
export { localDateTime } from './localDateTime';
export { useRowWindow, type RowWindow } from './useRowWindow';
export { WindowedRows, type WindowedRowsProps } from './WindowedRows';
export { lazyScreen, preloadScreensWhenIdle, PANE_FALLBACK, type LazyScreen, type LazyScreenOptions } from './lazyScreen';
