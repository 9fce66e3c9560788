import { describe, expect, it } from 'vitest';
import { known } from './settled';

describe('known', () => {
  it('knows a resolved promise once a callback has seen it, and never a rejected one', async () => {
    const ok = Promise.resolve(7);
    expect(known(ok)).toBeUndefined();
    await ok;
    expect(known(ok)).toEqual({ value: 7 });
    const empty = Promise.resolve(undefined);
    known(empty);
    await empty;
    expect(known(empty)).toEqual({ value: undefined });

    const failed = Promise.reject(new Error('no'));
    expect(known(failed)).toBeUndefined();
    await failed.catch(() => {});
    expect(known(failed)).toBeUndefined();

    let resolve!: (v: string) => void;
    const later = new Promise<string>((r) => (resolve = r));
    expect(known(later)).toBeUndefined();
    resolve('x');
    await later;
    expect(known(later)).toEqual({ value: 'x' });
  });
});
