import { safeLocalStorage } from './safeLocalStorage';

describe('safeLocalStorage', () => {
  afterEach(() => vi.restoreAllMocks());

  it('passes values through when the storage works', () => {
    safeLocalStorage.setItem('k', 'v');
    expect(safeLocalStorage.getItem('k')).toBe('v');
    safeLocalStorage.removeItem('k');
    expect(safeLocalStorage.getItem('k')).toBeNull();
  });

  it('answers null when reading throws', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('unavailable');
    });
    expect(safeLocalStorage.getItem('k')).toBeNull();
  });

  it('logs and carries on when the storage is full', () => {
    const quota = new DOMException('full', 'QuotaExceededError');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw quota;
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(() => safeLocalStorage.setItem('k', 'v')).not.toThrow();
    expect(warn).toHaveBeenCalledWith('[Store] localStorage quota exceeded, giving up persist:', quota);
  });

  it('ignores errors when removing', () => {
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new Error('unavailable');
    });
    expect(() => safeLocalStorage.removeItem('k')).not.toThrow();
  });
});
