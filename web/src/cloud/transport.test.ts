import { invoke } from '../native';
import { resetPlatformCache } from './platform';
import { cloudFetch } from './transport';

vi.mock('../native', () => ({ invoke: vi.fn(), listen: vi.fn(), launchInfo: vi.fn(() => ({})) }));

const invokeMock = vi.mocked(invoke);
const fetchMock = vi.fn(async () => new Response('{}'));
const URL_ = 'http://127.0.0.1:18800/api/x';

const platformIs = (platform: string) =>
  invokeMock.mockImplementation(async (cmd: string) => {
    if (cmd === 'get_platform') return { platform };
    throw new Error(`unexpected ${cmd}`);
  });

beforeEach(() => {
  resetPlatformCache();
  invokeMock.mockReset();
  fetchMock.mockClear();
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('cloudFetch', () => {
  it("uses the web view's fetch on Linux and asks for the platform once", async () => {
    platformIs('linux');
    await cloudFetch(URL_);
    await cloudFetch(URL_, { method: 'POST', body: '{}' });
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(invokeMock.mock.calls.filter(([cmd]) => cmd === 'get_platform')).toHaveLength(1);
  });

  it.each([
    ['Win32', 'host'],
    ['Linux x86_64', 'web'],
  ])('falls back to the platform string %j when get_platform fails', async (platform, expected) => {
    vi.stubGlobal('navigator', { platform });
    invokeMock.mockImplementation(async (cmd: string) => {
      if (cmd === 'get_platform') throw new Error('no command');
      return { status: 200, status_text: 'OK', headers: [], body: [] };
    });
    await cloudFetch(URL_);
    expect(fetchMock).toHaveBeenCalledTimes(expected === 'web' ? 1 : 0);
  });

  it('goes through tidaro_fetch on Windows and rebuilds the answer', async () => {
    invokeMock.mockImplementation(async (cmd: string) => {
      if (cmd === 'get_platform') return { platform: 'windows' };
      return {
        status: 201,
        status_text: 'Created',
        headers: [['content-type', 'application/json']],
        body: Array.from(new TextEncoder().encode('{"ok":true}')),
      };
    });
    const res = await cloudFetch(URL_, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer t' },
      body: '{"a":"é"}',
    });
    expect(fetchMock).not.toHaveBeenCalled();
    const [, args] = invokeMock.mock.calls.find(([cmd]) => cmd === 'tidaro_fetch')!;
    const req = (args as { req: { method: string; url: string; headers: [string, string][]; body: number[] } }).req;
    expect(req.method).toBe('POST');
    expect(req.url).toBe(URL_);
    expect(Object.fromEntries(req.headers)).toEqual({ 'content-type': 'application/json', authorization: 'Bearer t' });
    expect(new TextDecoder().decode(new Uint8Array(req.body))).toBe('{"a":"é"}');
    expect(res.status).toBe(201);
    expect(res.statusText).toBe('Created');
    expect(res.headers.get('content-type')).toBe('application/json');
    await expect(res.json()).resolves.toEqual({ ok: true });
  });

  it('sends no body for a GET on Windows and rejects when the command fails', async () => {
    invokeMock.mockImplementation(async (cmd: string, args?: Record<string, unknown>) => {
      if (cmd === 'get_platform') return { platform: 'windows' };
      expect((args as { req: { body: unknown } }).req.body).toBeNull();
      throw 'URL not allowed';
    });
    await expect(cloudFetch(URL_)).rejects.toBe('URL not allowed');
  });
});
