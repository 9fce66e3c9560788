import { invoke } from '../native';
import { getGatewayToken, restoreGatewayConfig, saveGatewayConfig } from './gatewaySettings';

vi.mock('../native', () => ({
  invoke: vi.fn(),
  listen: vi.fn(),
  launchInfo: vi.fn(() => ({})),
}));

const invokeMock = vi.mocked(invoke);
const KEY = 'tidaro-gateway';
const settings = () => JSON.parse(localStorage.getItem(KEY) ?? 'null');

beforeEach(() => {
  invokeMock.mockReset();
});

describe('getGatewayToken', () => {
  it.each([
    [null, ''],
    ['not json', ''],
    [JSON.stringify({}), ''],
    [JSON.stringify({ gwToken: 'abc' }), 'abc'],
  ])('stored %j gives %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    expect(getGatewayToken()).toBe(expected);
  });
});

describe('saveGatewayConfig', () => {
  it.each([
    [JSON.stringify({ apiUrl: 'http://a', gwToken: 't', timeout: 5 }), { apiUrl: 'http://a', gwToken: 't', timeout: 5 }],
    [null, {}],
  ])('writes the whole object (%j) to the key "gateway"', async (stored, value) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    invokeMock.mockResolvedValue(null);
    await saveGatewayConfig();
    expect(invokeMock).toHaveBeenCalledWith('write_tidaro_config', { key: 'gateway', value });
  });

  it('ignores a failure', async () => {
    invokeMock.mockRejectedValue('写入配置失败');
    await expect(saveGatewayConfig()).resolves.toBeUndefined();
  });
});

describe('restoreGatewayConfig', () => {
  beforeEach(() => vi.spyOn(console, 'log').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['both fields', { apiUrl: 'http://saved', gwToken: 'saved' }, { apiUrl: 'http://saved', gwToken: 'saved', timeout: 9 }],
    ['only the token', { apiUrl: '', gwToken: 'saved' }, { apiUrl: 'http://local', gwToken: 'saved', timeout: 9 }],
  ])('copies %s that are set over the local object', async (_name, saved, expected) => {
    localStorage.setItem(KEY, JSON.stringify({ apiUrl: 'http://local', gwToken: 'old', timeout: 9 }));
    invokeMock.mockResolvedValue(saved);
    await restoreGatewayConfig();
    expect(invokeMock).toHaveBeenCalledWith('read_tidaro_config', { key: 'gateway' });
    expect(settings()).toEqual(expected);
    expect(console.log).toHaveBeenCalledWith('[Config] Restored gateway config from file');
  });

  it.each([
    ['an empty object', () => invokeMock.mockResolvedValue({})],
    ['a failure', () => invokeMock.mockRejectedValue(new Error('boom'))],
  ])('leaves local storage alone after %s', async (_name, arrange) => {
    arrange();
    await restoreGatewayConfig();
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(console.log).not.toHaveBeenCalled();
  });
});
