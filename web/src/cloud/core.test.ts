import { CloudCore, NO_ANSWER_TEXT, REQUEST_TIMEOUT_MS } from './core';
import { assetsApi } from './api/assets';

vi.mock('../native', () => ({
  invoke: vi.fn(async (cmd: string) => (cmd === 'get_platform' ? { platform: 'linux' } : null)),
  listen: vi.fn(),
  launchInfo: vi.fn(() => ({})),
}));

const BASE = 'http://127.0.0.1:18800';

const fetchMock = vi.fn<(url: string, init: RequestInit) => Promise<Response>>();
const answer = (status: number, body: string | null = null) =>
  fetchMock.mockResolvedValueOnce(new Response(body, { status }));
const lastCall = () => fetchMock.mock.lastCall!;

beforeEach(() => {
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('request headers', () => {
  it.each<[string, { method?: string; body?: string; headers?: Record<string, string> }, string | null, Record<string, string>]>([
    ['GET without body', {}, null, {}],
    ['POST without body', { method: 'POST' }, null, { 'Content-Type': 'application/json' }],
    ['patch (any case)', { method: 'patch' }, null, { 'Content-Type': 'application/json' }],
    ['DELETE with body', { method: 'DELETE', body: '{}' }, null, { 'Content-Type': 'application/json' }],
    ['GET with a token', {}, 'tok', { Authorization: 'Bearer tok' }],
    [
      'caller headers after the content type, token last',
      { method: 'PUT', headers: { 'Content-Type': 'text/plain', Authorization: 'x', 'X-A': '1' } },
      'tok',
      { 'Content-Type': 'text/plain', 'X-A': '1', Authorization: 'Bearer tok' },
    ],
  ])('%s', async (_name, init, token, expected) => {
    const core = new CloudCore();
    if (token) core.setToken(token);
    answer(200, '{}');
    await core.request('/api/x', init);
    const [url, sent] = lastCall();
    expect(url).toBe(`${BASE}/api/x`);
    expect(sent.headers).toEqual(expected);
    expect(sent.method).toBe((init.method ?? 'GET').toUpperCase());
  });

  it('refuses a token holding a line break', async () => {
    const core = new CloudCore();
    core.setToken('tok\r\nX-Evil: 1');
    answer(200, '{}');
    await core.request('/api/x');
    expect(lastCall()[1].headers).toEqual({});
  });
});

describe('answers', () => {
  it('parses a 2xx JSON answer', async () => {
    answer(201, '{"id":"7"}');
    await expect(new CloudCore().request('/api/x')).resolves.toEqual({ id: '7' });
  });

  it.each([
    [200, ''],
    [200, '  \n'],
    [204, null],
  ])('treats status %i with body %j as success with no value', async (status, body) => {
    answer(status, body);
    await expect(new CloudCore().request('/api/x', { method: 'DELETE' })).resolves.toBeUndefined();
  });

  it.each([
    [400, '{"message":"手机号已注册"}', '手机号已注册'],
    [404, '{"error":"nope"}', 'HTTP 404'],
    [409, '{"message":""}', 'HTTP 409'],
    [422, 'null', 'HTTP 422'],
    [500, null, 'Request failed (HTTP 500)'],
    [502, '<html>Bad gateway</html>', 'Request failed (HTTP 502)'],
  ])('status %i with body %j fails with %j', async (status, body, message) => {
    answer(status, body);
    const error = await new CloudCore().request('/api/x').catch((e: Error) => e);
    expect(error).toBeInstanceOf(Error);
    expect(String(error)).toBe(`Error: ${message}`);
  });

  it(`aborts a request after ${REQUEST_TIMEOUT_MS} ms`, async () => {
    vi.useFakeTimers();
    fetchMock.mockImplementationOnce(
      (_url, init) =>
        new Promise((_resolve, reject) =>
          init.signal!.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
        ),
    );
    const pending = new CloudCore().request('/api/slow');
    const outcome = vi.fn();
    pending.then(outcome, outcome);
    await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS - 1);
    expect(outcome).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await expect(pending).rejects.toMatchObject({ message: NO_ANSWER_TEXT, status: 0 });
  });
});

describe('no answer at all', () => {
  // What the web engines say when nothing answers; none of it is for the user.
  it.each([
    ['WebKit', new TypeError('Load failed')],
    ['Chromium', new TypeError('Failed to fetch')],
    ['Node', new TypeError('fetch failed')],
  ])('a request that %s cannot deliver fails with the Chinese text', async (_engine, failure) => {
    fetchMock.mockRejectedValueOnce(failure);
    const error = await new CloudCore().request('/api/auth/login', { method: 'POST', body: '{}' }).catch((e: Error) => e);
    expect(error).toMatchObject({ message: NO_ANSWER_TEXT, status: 0, cause: failure });
  });

  it('an upload that gets no answer fails the same way', async () => {
    fetchMock.mockRejectedValueOnce(new TypeError('Load failed'));
    const upload = assetsApi(new CloudCore()).uploadAvatar(new Blob(['x']));
    await expect(upload).rejects.toMatchObject({ message: NO_ANSWER_TEXT });
  });
});

describe('HTTP 401', () => {
  const setup = () => {
    const core = new CloudCore();
    const onUnauthorized = vi.fn();
    core.onUnauthorized(onUnauthorized);
    core.setToken('old');
    return { core, onUnauthorized };
  };

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-03-01T08:00:00Z'));
  });

  it('clears the token and calls back once for a burst, then again after a minute', async () => {
    const { core, onUnauthorized } = setup();
    for (let i = 0; i < 3; i++) answer(401, '{"message":"登录已过期"}');
    const results = await Promise.allSettled([core.request('/a'), core.request('/b'), core.request('/c')]);
    expect(results.map((r) => r.status)).toEqual(['rejected', 'rejected', 'rejected']);
    expect(core.token).toBeNull();
    expect(onUnauthorized).not.toHaveBeenCalled(); // runs on the next turn of the event loop
    await vi.advanceTimersByTimeAsync(0);
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
    expect(console.warn).toHaveBeenCalledWith('[API] 401 on /a ← 首次触发');
    expect(console.warn).toHaveBeenCalledWith('[API] 401 on /b (距首次 0s) [token 已清]');

    await vi.advanceTimersByTimeAsync(61_000);
    answer(401);
    await core.request('/d').catch(() => {});
    await vi.advanceTimersByTimeAsync(0);
    expect(onUnauthorized).toHaveBeenCalledTimes(2);
    expect(console.warn).toHaveBeenCalledWith('[API] 401 on /d (距首次 61s) [token 已清]');
    expect(lastCall()[1].headers).toEqual({});
  });

  it('does not call back again within the minute', async () => {
    const { core, onUnauthorized } = setup();
    answer(401);
    await core.request('/a').catch(() => {});
    await vi.advanceTimersByTimeAsync(59_000);
    answer(401);
    await core.request('/b').catch(() => {});
    await vi.advanceTimersByTimeAsync(0);
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
  });

  it('keeps a new session when a 401 answers a request made with the previous token', async () => {
    const { core, onUnauthorized } = setup();
    let release!: (r: Response) => void;
    fetchMock.mockImplementationOnce(() => new Promise((resolve) => (release = resolve)));
    const stale = core.request('/old').catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(0);
    core.setToken('new');
    release(new Response('{"message":"expired"}', { status: 401 }));
    expect(await stale).toBe('expired');
    await vi.advanceTimersByTimeAsync(0);
    expect(core.token).toBe('new');
    expect(core.tokenAlreadyCleared).toBe(false);
    expect(onUnauthorized).not.toHaveBeenCalled();
  });

  it('starts afresh after setToken', async () => {
    const { core, onUnauthorized } = setup();
    answer(401);
    await core.request('/a').catch(() => {});
    core.setToken('again');
    expect(core).toMatchObject({ tokenAlreadyCleared: false, last401ToastTime: 0 });
    answer(401);
    await core.request('/b').catch(() => {});
    await vi.advanceTimersByTimeAsync(0);
    expect(onUnauthorized).toHaveBeenCalledTimes(2);
  });
});
