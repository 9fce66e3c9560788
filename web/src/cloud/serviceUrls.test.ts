import { launchInfo } from '../native';

vi.mock('../native', () => ({
  invoke: vi.fn(),
  listen: vi.fn(),
  launchInfo: vi.fn(() => ({})),
}));

const launchInfoMock = vi.mocked(launchInfo);
const KEY = 'tidaro-gateway';

beforeEach(() => {
  launchInfoMock.mockReset();
  launchInfoMock.mockReturnValue({});
});

describe('cloudBaseUrl', () => {
  it.each<[string, string | null, (() => { cloudBaseUrl?: string }) | null, string]>([
    ['apiUrl wins', JSON.stringify({ apiUrl: 'https://cloud.example.test' }), () => ({ cloudBaseUrl: 'http://native:1' }), 'https://cloud.example.test'],
    ['native value without apiUrl', JSON.stringify({ gwToken: 't' }), () => ({ cloudBaseUrl: 'http://native:1' }), 'http://native:1'],
    ['native value when apiUrl is empty', JSON.stringify({ apiUrl: '' }), () => ({ cloudBaseUrl: 'http://native:1' }), 'http://native:1'],
    ['native value when the settings are unreadable', '{oops', () => ({ cloudBaseUrl: 'http://native:1' }), 'http://native:1'],
    ['default without either', null, () => ({}), 'http://127.0.0.1:18800'],
    ['default when the native config throws', null, () => { throw new Error('no bridge'); }, 'http://127.0.0.1:18800'],
  ])('%s', async (_name, stored, native, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    if (native) launchInfoMock.mockImplementation(native);
    vi.resetModules();
    const { cloudBaseUrl } = await import('./serviceUrls');
    expect(cloudBaseUrl).toBe(expected);
  });
});
