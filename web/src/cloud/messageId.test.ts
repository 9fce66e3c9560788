import { generateMessageId } from './messageId';

describe('generateMessageId', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    [0.000042, '1740816000000042'],
    [0, '1740816000000000'],
    [0.9999999, '1740816000999999'],
  ])('random %f gives %s', (random, expected) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-03-01T08:00:00.999Z'));
    vi.spyOn(Math, 'random').mockReturnValue(random);
    expect(generateMessageId()).toBe(expected);
  });

  it('is the current second followed by six digits', () => {
    const before = Math.floor(Date.now() / 1000);
    const id = generateMessageId();
    expect(id).toMatch(/^\d{16}$/);
    expect(Number(id.slice(0, 10))).toBeGreaterThanOrEqual(before);
  });
});
