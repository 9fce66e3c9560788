import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { cloudClient } from '../cloud';
import { installFakeNativeApi, type FakeNativeApi } from '../native/testing';
import { resetAppStore, useAppStore } from '../store';
import App from './App';
import type { AppServices, UpdateCheck } from './appServices';
import { AppServicesProvider } from './AppServicesProvider';

vi.mock('./slots', () => ({
  Sidebar: () => <div data-testid="sidebar" />,
  MessageList: () => <div data-testid="messages" />,
  MessageInput: () => <div data-testid="composer" />,
  MemberList: ({ onAddMembers }: { onAddMembers?: () => void }) => (
    <div data-testid="members">{onAddMembers ? <button onClick={onAddMembers}>add-members</button> : null}</div>
  ),
  SecretInputModal: () => null,
  UpdateDialog: ({ onClose }: { onClose: () => void }) => (
    <div data-testid="update-dialog">
      <button onClick={onClose}>close-update</button>
    </div>
  ),
  LoginScreen: () => <div data-testid="login" />,
  RegisterDialog: () => null,
  SettingsModal: ({ isOpen, defaultSection }: { isOpen: boolean; defaultSection: string }) =>
    isOpen ? <div data-testid="settings">{defaultSection}</div> : null,
  AiConfigWizard: ({ onComplete }: { onComplete: () => void }) => (
    <div data-testid="wizard">
      <button onClick={onComplete}>finish-wizard</button>
    </div>
  ),
}));

type Handler = (args: Record<string, unknown>) => unknown;
type Commands = Record<string, Handler | undefined>;

const never = (): Promise<never> => new Promise<never>(() => {});
const later = <T,>(ms: number, value: T) => new Promise<T>((resolve) => setTimeout(() => resolve(value), ms));

let fake: FakeNativeApi;
let log: ReturnType<typeof vi.spyOn>;
let warn: ReturnType<typeof vi.spyOn>;
let connect: Mock<(options?: Record<string, unknown>) => Promise<void>>;
/** What the application root gets from its provider in the next mount. */
let services: Partial<AppServices>;

function nativeWith(commands: Commands) {
  fake = installFakeNativeApi({
    commands: {
      get_openclaw_token: () => '(未检测到)',
      has_ai_provider: () => false,
      get_app_version: () => '1.4.2',
      read_tidaro_config: () => null,
      write_tidaro_config: () => 'ok',
      get_gateway_diag: () => ({ state: 'Disconnected', lastError: null }),
      ...commands,
    } as Record<string, Handler>,
  });
}

const logged = (spy: ReturnType<typeof vi.spyOn>, text: string) =>
  spy.mock.calls.some((args: unknown[]) => String(args[0]).startsWith(text));

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function mount() {
  render(
    <AppServicesProvider services={services}>
      <App />
    </AppServicesProvider>,
  );
  await settle();
}

const login = () => useAppStore.getState().setServerAuth('tkn', { id: 'u12345', username: '小林' });

beforeEach(() => {
  vi.useFakeTimers();
  resetAppStore();
  log = vi.spyOn(console, 'log').mockImplementation(() => {});
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(cloudClient, 'getNotifications').mockResolvedValue([]);
  vi.spyOn(cloudClient, 'getUserXP').mockResolvedValue({ exp: 0 });
  connect = vi.fn(async (_options?: Record<string, unknown>) => {});
  services = { gateway: { getState: () => 'disconnected', onStateChange: () => () => {}, connect } };
});

afterEach(() => {
  fake?.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('start-up order', () => {
  it('asks for the token, then the version, then restores the gateway settings', async () => {
    nativeWith({});
    await mount();
    expect(fake.calls.slice(0, 3).map((c) => c.name)).toEqual([
      'get_openclaw_token',
      'get_app_version',
      'read_tidaro_config',
    ]);
  });
});

describe('wizard decision', () => {
  it.each([
    ['no token', { get_openclaw_token: () => '(未检测到)' }, 0, true, null],
    ['empty token', { get_openclaw_token: () => '' }, 0, true, null],
    ['token, no provider', { get_openclaw_token: () => 'tok', has_ai_provider: () => false }, 0, true, null],
    ['token and provider', { get_openclaw_token: () => 'tok', has_ai_provider: () => true }, 0, false, '[App] AI provider configured, skipping wizard'],
    ['token command missing', { get_openclaw_token: undefined }, 0, true, '[App] Token check failed, showing wizard'],
    ['token never answers', { get_openclaw_token: never }, 3000, true, '[App] Token check failed, showing wizard'],
    ['provider check fails', { get_openclaw_token: () => 'tok', has_ai_provider: () => { throw 'boom'; } }, 0, true, '[App] has_ai_provider failed, showing wizard'],
    ['provider answers after 6 s', { get_openclaw_token: () => 'tok', has_ai_provider: () => later(6000, true) }, 7000, true, '[App] has_ai_provider failed, showing wizard'],
  ] as [string, Commands, number, boolean, string | null][])('%s', async (_name, commands, wait, wizardShown, line) => {
    // a handler left undefined answers like a build without the command ("Command … not found")
    nativeWith(commands);
    await mount();
    await settle(wait);
    expect(screen.queryByTestId('wizard') !== null).toBe(wizardShown);
    expect(screen.queryByTestId('app-root') !== null).toBe(!wizardShown);
    if (line) expect(logged(line.includes('configured') ? log : warn, line)).toBe(true);
  });

  it('makes no provider check without a token, and still connects the gateway', async () => {
    nativeWith({ get_openclaw_token: () => '(未检测到)' });
    await mount();
    expect(fake.calls.some((c) => c.name === 'has_ai_provider')).toBe(false);
    expect(connect).toHaveBeenCalled();
  });

  it('shows the main layout once the wizard completes, and connects the gateway again', async () => {
    nativeWith({});
    await mount();
    connect.mockClear();
    fireEvent.click(screen.getByText('finish-wizard'));
    await settle();
    expect(screen.getByTestId('app-root')).toBeTruthy();
    expect(logged(log, '[App] AI Wizard completed, reconnecting Gateway...')).toBe(true);
    expect(connect).toHaveBeenCalled();
  });
});

describe('version check', () => {
  it.each([
    ['changed version', '1.4.1', () => '1.4.2', true, '1.4.2'],
    ['same version', '1.4.2', () => '1.4.2', false, '1.4.2'],
    ['first start', null, () => '1.4.2', false, '1.4.2'],
    ['version never answers', '1.4.1', never, false, '1.4.1'],
    ['version command fails', '1.4.1', () => { throw 'nope'; }, false, '1.4.1'],
  ] as [string, string | null, Handler, boolean, string][])('%s', async (_name, stored, answer, cleared, storedAfter) => {
    if (stored) localStorage.setItem('tidaro-app-version', stored);
    nativeWith({ get_app_version: answer });
    const clearToken = vi.spyOn(cloudClient, 'clearToken');
    login();
    await mount();
    await settle(5000);
    expect(useAppStore.getState().serverUser === null).toBe(cleared);
    expect(clearToken.mock.calls.length > 0).toBe(cleared);
    expect(localStorage.getItem('tidaro-app-version')).toBe(storedAfter);
    if (cleared) expect(logged(log, '[App] Version changed: 1.4.1 → 1.4.2, clearing auth')).toBe(true);
    if (storedAfter === stored && stored !== '1.4.2') expect(logged(warn, '[App] Failed to get app version:')).toBe(true);
  });

  it('shows the login screen after a version change clears the session', async () => {
    localStorage.setItem('tidaro-app-version', '1.4.1');
    nativeWith({ get_openclaw_token: () => 'tok', has_ai_provider: () => true });
    login();
    await mount();
    expect(screen.getByTestId('login')).toBeTruthy();
  });
});

describe('cloud session', () => {
  it('polls notifications at once and every 30 s while logged in, and stops at logout', async () => {
    nativeWith({ get_openclaw_token: () => 'tok', has_ai_provider: () => true });
    const getNotifications = vi.mocked(cloudClient.getNotifications);
    getNotifications.mockResolvedValue({ data: [{ id: 'n1', type: 'friend_request', data: { from_user_name: '阿周' }, isRead: false, createdAt: '2024-05-01T10:00:00Z' }] } as never);
    login();
    await mount();
    expect(getNotifications).toHaveBeenCalledWith('u12345');
    expect(useAppStore.getState().notifications.map((n) => n.id)).toEqual(['n1']);

    getNotifications.mockClear();
    await settle(29_000);
    expect(getNotifications).not.toHaveBeenCalled();
    await settle(1_000);
    expect(getNotifications).toHaveBeenCalledWith('u12345');

    act(() => useAppStore.getState().clearServerAuth());
    getNotifications.mockClear();
    await settle(90_000);
    expect(getNotifications).not.toHaveBeenCalled();
  });

  it('logs a failed poll and tries again at the next period', async () => {
    nativeWith({ get_openclaw_token: () => 'tok', has_ai_provider: () => true });
    const getNotifications = vi.mocked(cloudClient.getNotifications);
    getNotifications.mockRejectedValueOnce(new Error('down'));
    login();
    await mount();
    expect(logged(warn, '[App] getNotifications failed:')).toBe(true);
    getNotifications.mockClear();
    await settle(30_000);
    expect(getNotifications).toHaveBeenCalledWith('u12345');
  });

  it('hands the token to the cloud client and clears the session on a 401', async () => {
    nativeWith({ get_openclaw_token: () => 'tok', has_ai_provider: () => true });
    const setToken = vi.spyOn(cloudClient, 'setToken');
    const onUnauthorized = vi.spyOn(cloudClient, 'onUnauthorized');
    login();
    await mount();
    expect(setToken).toHaveBeenCalledWith('tkn');
    expect(screen.queryByTestId('login')).toBeNull();
    const callback = onUnauthorized.mock.calls.at(-1)![0];
    act(() => callback());
    expect(screen.getByTestId('login')).toBeTruthy();
    expect(logged(warn, '[App] 401 Unauthorized — clearing auth')).toBe(true);
  });

  it('connects the cloud socket and refreshes the local bots for a logged-in user', async () => {
    nativeWith({});
    const socketConnect = vi.fn();
    const refreshLocalBotIds = vi.fn(async () => {});
    Object.assign(services, { useServerSync: () => ({ isConnected: false, connect: socketConnect }), refreshLocalBotIds });
    login();
    await mount();
    expect(socketConnect).toHaveBeenCalled();
    expect(refreshLocalBotIds).toHaveBeenCalledWith('u12345');
    refreshLocalBotIds.mockClear();
    await settle(300_000);
    expect(refreshLocalBotIds).toHaveBeenCalledWith('u12345');
  });
});

describe('gateway start', () => {
  it('writes the token from openclaw.json into the settings and connects', async () => {
    localStorage.setItem('tidaro-gateway', JSON.stringify({ apiUrl: 'http://127.0.0.1:18800' }));
    nativeWith({ get_openclaw_token: () => 'gw-token' });
    await mount();
    expect(JSON.parse(localStorage.getItem('tidaro-gateway')!)).toEqual({ apiUrl: 'http://127.0.0.1:18800', gwToken: 'gw-token' });
    expect(fake.calls.some((c) => c.name === 'write_tidaro_config')).toBe(true);
    expect(logged(log, '[App] Gateway token synced from openclaw.json')).toBe(true);
    expect(connect).toHaveBeenCalled();
  });

  it('connects even when the token cannot be read, and logs a failed connect', async () => {
    nativeWith({ get_openclaw_token: never });
    connect.mockRejectedValue('connect_gateway timeout');
    await mount();
    await settle(3000);
    expect(logged(warn, '[App] Failed to read Gateway token:')).toBe(true);
    expect(connect).toHaveBeenCalled();
    expect(logged(warn, '[App] Gateway WebSocket connect failed:')).toBe(true);
    expect(localStorage.getItem('tidaro-gateway')).toBeNull();
  });
});

describe('main layout', () => {
  beforeEach(() => nativeWith({ get_openclaw_token: () => 'tok', has_ai_provider: () => true }));

  it('opens the first channel of the first community', async () => {
    useAppStore.setState({
      currentChannelId: null,
      servers: [
        {
          id: 's', name: 'S', icon: '', owner_id: '', role: 'member', permission_level: 2,
          channels: [{ id: 'cat', name: '分类', type: 'category', channels: [{ id: 'c-a', name: '甲', type: 'group' }, { id: 'c-b', name: '乙', type: 'group' }] }],
        },
      ],
    });
    login();
    await mount();
    expect(useAppStore.getState().currentChannelId).toBe('c-a');
    expect(screen.getByTestId('channel-title').textContent).toBe('# 甲');
  });

  it('opens the update dialog when an update is found, until it is closed', async () => {
    const info = { has_update: true, latest_version: '1.5.0' } as UpdateCheck;
    services.useUpdateChecker = () => ({ updateInfo: info, platform: 'linux', checking: false, error: '', check: () => {} });
    login();
    await mount();
    expect(screen.getByTestId('update-dialog')).toBeTruthy();
    fireEvent.click(screen.getByText('close-update'));
    expect(screen.queryByTestId('update-dialog')).toBeNull();
  });

  it.each([
    ['channel mode', false, 'ch-2', true, { open: true, channelId: 'ch-2', channelName: '桌面端开发' }],
    ['direct message', true, 'dm-99-1', false, null],
    ['group conversation', true, 'g-95-7', true, { open: true, channelId: 'g-95-7', channelName: '' }],
  ] as const)('add-members action in %s', async (_name, dmMode, channel, offered, modal) => {
    useAppStore.setState({ dmMode, currentChannelId: channel });
    login();
    await mount();
    const button = screen.queryByText('add-members');
    expect(button !== null).toBe(offered);
    if (button) {
      fireEvent.click(button);
      expect(useAppStore.getState().addMembersModal).toEqual(modal);
    }
  });

  it('toggles the member list from the header', async () => {
    login();
    await mount();
    fireEvent.click(screen.getByLabelText('隐藏成员'));
    expect(screen.queryByTestId('members')).toBeNull();
    expect(screen.getByLabelText('显示成员')).toBeTruthy();
  });

  it('opens the settings dialog on the stored section', async () => {
    useAppStore.getState().setUserSettingsOpen(true, 'bots');
    login();
    await mount();
    expect(screen.getByTestId('settings').textContent).toBe('bots');
  });

  it('suppresses the web view context menu', async () => {
    login();
    await mount();
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    screen.getByTestId('messages').dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
  });
});
