// What a page knows of one piece of the cloud's data: still loading, could not be loaded, or the
// value. A page shows a failed part as such and never puts defaults in its place.
export type Loaded<T> = { state: 'loading' } | { state: 'failed' } | { state: 'ready'; value: T };

export const LOADING = { state: 'loading' } as const;
export const FAILED = { state: 'failed' } as const;
export const ready = <T,>(value: T): Loaded<T> => ({ state: 'ready', value });

/** The value when loaded, else undefined. */
export const valueOf = <T,>(part: Loaded<T>): T | undefined => (part.state === 'ready' ? part.value : undefined);
