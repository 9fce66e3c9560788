import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useEffect, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useEscapeLayer } from '../frame';
import { resetAppStore, useAppStore, type Community, type ConversationEntry } from '../store';
import { SettingsModal } from './SettingsModal';
import { SETTINGS_SECTIONS } from './sections';

const life = vi.hoisted(() => ({ events: [] as string[] }));

vi.mock('../cloud', async (importOriginal) => (await import('../account/testing')).withTestCloud(importOriginal));
vi.mock('../browser', () => ({
  BrowserConnectionSection: () => <div data-testid="page-browser" />,
}));
vi.mock('../community', () => ({
  FriendsPage: ({ userId }: { userId: string }) => <div data-testid="page-friends" data-user={userId} />,
  ServiceTeamPage: () => <div data-testid="page-support" />,
}));
vi.mock('../account', () => {
  const Page = ({ name, userId, onClose }: { name: string; userId: string; onClose?: () => void }) => {
    useEffect(() => {
      life.events.push(`mount ${name}`);
      return () => {
        life.events.push(`unmount ${name}`);
      };
    }, [name]);
    return (
      <div data-testid={`page-${name}`} data-user={userId}>
        {onClose ? <button onClick={onClose}>page close</button> : null}
      </div>
    );
  };
  return {
    ProfilePage: ({ userId }: { userId: string }) => <Page name="profile" userId={userId} />,
    AccountSection: ({ userId, onClose }: { userId: string; onClose: () => void }) => (
      <Page name="account" userId={userId} onClose={onClose} />
    ),
  };
});

vi.mock('../models', () => ({ ModelConfigPage: () => <div data-testid="page-modelconfig" /> }));
vi.mock('../bots', () => ({
  MyBotsPage: ({ userId }: { userId: string }) => <div data-testid="page-bots" data-user={userId} />,
  RovarazUru: ({ userId, footer }: { userId: string; footer?: ReactNode }) => (
    <div data-testid="page-rovarazuru" data-user={userId}>
      {footer}
    </div>
  ),
}));

const USER = { id: 'A00001', username: 'alice', avatar: '/avatars/a.png' };

function setup(props: { isOpen?: boolean; defaultSection?: string; userId?: string } = {}) {
  const onClose = vi.fn();
  const view = render(<SettingsModal isOpen={props.isOpen ?? true} onClose={onClose} defaultSection={props.defaultSection} userId={props.userId} />);
  const rerender = (next: { isOpen?: boolean; defaultSection?: string }) =>
    view.rerender(<SettingsModal isOpen={next.isOpen ?? true} onClose={onClose} defaultSection={next.defaultSection} />);
  return { onClose, rerender };
}

// Buttons by their label, title or test id. Not getByRole: that works out the accessibility tree
// (computed styles and accessible names of every element in the dialog) on each call, which made
// the tests that switch sections the slowest of the suite and close to their limit under load.
const navItem = (label: string) =>
  within(document.querySelector('.settings-nav__list') as HTMLElement)
    .getByText(label, { selector: '.settings-nav__item > span' })
    .closest('button') as HTMLButtonElement;
const ownAvatar = () => document.querySelector('.settings-round--avatar') as HTMLButtonElement;
const current = () => document.querySelector('[aria-current="page"]')?.textContent ?? null;
const placeholderShown = () => screen.queryByText('功能开发中...') !== null;
// A page that comes from its own chunk: the first showing waits for the module, which may take
// seconds on a busy machine.
const chunkPage = (testId: string) => screen.findByTestId(testId, {}, { timeout: 20_000 });

beforeEach(() => {
  resetAppStore();
  life.events = [];
  useAppStore.setState({ serverUser: USER, serverToken: 't' });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('SettingsModal', () => {
  it('renders nothing while closed', () => {
    setup({ isOpen: false });
    expect(screen.queryByText('用户设置')).toBeNull();
  });

  it('opens on the profile section by default with every section in order', () => {
    setup();
    expect(screen.getByText('用户设置')).toBeTruthy();
    expect(screen.getByTestId('page-profile')).toBeTruthy();
    expect(current()).toBe('个人资料');
    const labels = Array.from(document.querySelectorAll('.settings-nav__list .settings-nav__item')).map((b) => b.textContent);
    expect(labels).toEqual([...SETTINGS_SECTIONS.map((s) => s.label), '退出登录']);
  });

  it.each([
    ['friends', '我的好友', 'page-friends'],
    ['support', '客服团队', 'page-support'],
    ['version', '版本升级', 'version-page'],
    ['modelconfig', '模型配置', 'page-modelconfig'],
    ['troubleshoot', '异常处理', 'troubleshoot-page'],
    ['appearance', '外观', 'appearance-page'],
    ['notifications', '通知', 'notifications-page'],
    ['privacy', '隐私与安全', 'privacy-page'],
    ['advanced', '高级', 'advanced-page'],
  ])('section %s (%s) shows its page', async (key, label, page) => {
    setup({ defaultSection: key });
    expect(current()).toBe(label);
    expect(await chunkPage(page)).toBeTruthy();
    expect(placeholderShown()).toBe(false);
  });

  it.each(['bots', 'rovarazuru'])('section %s shows the bot page with the user id', (key) => {
    useAppStore.setState({ serverUser: USER });
    setup({ defaultSection: key });
    expect(screen.getByTestId(`page-${key}`).dataset.user).toBe(USER.id);
    expect(placeholderShown()).toBe(false);
  });

  it('closes the 智连中枢 page with the browser connection', () => {
    setup({ defaultSection: 'rovarazuru' });
    expect(current()).toBe('智连中枢');
    expect(within(screen.getByTestId('page-rovarazuru')).getByTestId('page-browser')).toBeTruthy();
    expect(placeholderShown()).toBe(false);
  });

  it('shows the placeholder and highlights nothing for an unknown section', () => {
    setup({ defaultSection: 'nonsense' });
    expect(placeholderShown()).toBe(true);
    expect(current()).toBeNull();
  });

  it('mounts only the chosen page and drops the previous one', async () => {
    setup();
    fireEvent.click(navItem('账号设备'));
    expect(screen.queryByTestId('page-profile')).toBeNull();
    expect(screen.getByTestId('page-account')).toBeTruthy();
    fireEvent.click(navItem('外观'));
    expect(screen.queryByTestId('page-account')).toBeNull();
    expect(await chunkPage('appearance-page')).toBeTruthy();
    fireEvent.click(navItem('个人资料'));
    expect(life.events).toEqual(['mount profile', 'unmount profile', 'mount account', 'unmount account', 'mount profile']);
  });

  it('drops the page when closed and opens again on the default section', () => {
    const { rerender } = setup();
    fireEvent.click(navItem('账号设备'));
    rerender({ isOpen: false });
    expect(life.events.at(-1)).toBe('unmount account');
    rerender({ isOpen: true });
    expect(current()).toBe('个人资料');
    expect(screen.getByTestId('page-profile')).toBeTruthy();
  });

  it('follows a new default section while open', () => {
    const { rerender } = setup();
    rerender({ defaultSection: 'account' });
    expect(current()).toBe('账号设备');
    expect(screen.getByTestId('page-account')).toBeTruthy();
  });

  it.each([
    ['the given user id', 'Z99999', USER, 'Z99999'],
    ["the store user's id", undefined, USER, 'A00001'],
    ['the empty text', undefined, null, ''],
  ])('hands the pages %s', (_label, userId, user, expected) => {
    useAppStore.setState({ serverUser: user });
    setup({ userId });
    expect(screen.getByTestId('page-profile').getAttribute('data-user')).toBe(expected);
  });

  it('lets the account page close the dialog', () => {
    const { onClose } = setup({ defaultSection: 'account' });
    fireEvent.click(screen.getByText('page close'));
    expect(onClose).toHaveBeenCalled();
  });

  it.each([
    ['the backdrop', () => fireEvent.click(screen.getByTestId('settings-backdrop'))],
    ['the close button', () => fireEvent.click(screen.getByTestId('settings-close'))],
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' })],
  ])('closes from %s', (_label, act) => {
    const { onClose } = setup();
    act();
    expect(onClose).toHaveBeenCalled();
  });

  it('leaves Escape to a dialog opened over it, then closes on the next one', () => {
    const { onClose } = setup();
    const inner = vi.fn();
    const Inner = () => {
      useEscapeLayer(inner);
      return null;
    };
    const { unmount } = render(<Inner />);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(inner).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    unmount();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('logs out and closes', () => {
    const { onClose } = setup();
    fireEvent.click(navItem('退出登录'));
    expect(useAppStore.getState().serverUser).toBeNull();
    expect(useAppStore.getState().serverToken).toBeNull();
    expect(onClose).toHaveBeenCalled();
  });

  describe('bottom bar', () => {
    const community = (id: string, channels: Community['channels']): Community => ({
      id,
      name: id,
      icon: '',
      owner_id: 'x',
      role: 'member',
      permission_level: 2,
      channels,
    });
    const dm = (id: string): ConversationEntry => ({ id, friendId: 'f', friendName: 'f', unreadCount: 0, member_count: 2 });
    const TREE = [{ id: 'cat', name: '分类', type: 'category', channels: [] }, { id: 'g1', name: '总览', type: 'group' }];

    it.each([
      ['the last community channel', { lastCommunityChannelId: 'g7' }, 'g7'],
      ['the current community', { currentServerId: 'c2', servers: [community('c1', TREE), community('c2', [{ id: 'g2', name: 'b', type: 'group' }])] }, 'g2'],
      ['the first community when none is current', { currentServerId: null, servers: [community('c1', TREE)] }, 'g1'],
      ['nothing without communities', { currentServerId: null, servers: [] }, 'keep'],
    ])('"群组" opens %s and leaves the DM view', (_label, state, opened) => {
      useAppStore.setState({ currentChannelId: 'keep', dmMode: true, lastCommunityChannelId: null, ...state });
      const { onClose } = setup();
      fireEvent.click(screen.getByTitle('群组'));
      expect(useAppStore.getState().currentChannelId).toBe(opened);
      expect(useAppStore.getState().dmMode).toBe(false);
      expect(onClose).toHaveBeenCalled();
    });

    it.each([
      ['the last DM while it still exists', 'd2', [dm('d1'), dm('d2')], 'd2'],
      ['the first DM when the last one is gone', 'gone', [dm('d1')], 'd1'],
      ['nothing without DMs', 'd2', [], 'g1'],
    ])('"消息" opens %s', (_label, last, list, opened) => {
      useAppStore.setState({ currentChannelId: 'g1', lastDMChannelId: last, dmChannels: list, dmMode: false });
      const { onClose } = setup();
      fireEvent.click(screen.getByTitle('消息'));
      const s = useAppStore.getState();
      expect(s.currentChannelId).toBe(opened);
      expect(s.lastCommunityChannelId).toBe('g1');
      expect(s.dmMode).toBe(true);
      expect(onClose).toHaveBeenCalled();
    });

    it.each([
      ['/avatars/a.png', 'http://cloud.test/avatars/a.png'],
      ['https://cdn.example.com/a.png', 'https://cdn.example.com/a.png'],
    ])('shows the avatar %s from %s', (avatar, src) => {
      useAppStore.setState({ serverUser: { ...USER, avatar } });
      setup();
      expect(ownAvatar().title).toBe('个人资料');
      expect(ownAvatar().querySelector('img')?.getAttribute('src')).toBe(src);
    });

    it.each([
      ['bob', 'B'],
      ['', 'U'],
    ])('shows the initial of %j without an avatar', (username, letter) => {
      useAppStore.setState({ serverUser: { id: 'B1', username } });
      setup();
      expect(ownAvatar().textContent).toBe(letter);
    });

    it.each([
      ['online', 'online'],
      ['busy', 'busy'],
      ['idle', 'idle'],
      ['invisible', 'other'],
    ] as const)('marks the status %s as %s', (status, tone) => {
      useAppStore.setState({ userStatus: status });
      setup();
      expect(screen.getByTestId('own-status').className).toContain(`settings-round__status--${tone}`);
    });

    it('switches to the profile from the avatar', () => {
      setup({ defaultSection: 'account' });
      act(() => {
        fireEvent.click(ownAvatar());
      });
      expect(current()).toBe('个人资料');
    });
  });
});
