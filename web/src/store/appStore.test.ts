import { resetAppStore, useAppStore } from './appStore';
import type { AppNotification, Community } from './types';

const store = () => useAppStore.getState();

const note = (id: number): AppNotification => ({ id, type: 'friend_request', data: {}, isRead: false, createdAt: id });

describe('AppStore defaults', () => {
  beforeEach(() => resetAppStore());

  it('starts on the demo community with its demo messages', () => {
    const s = store();
    expect(s.currentServerId).toBe('server-1');
    expect(s.servers.map((c) => c.name)).toEqual(['汐朵社区']);
    const [first, second, third] = s.messages['ch-2'];
    expect([first.isBot, second.isBot]).toEqual([false, true]);
    expect(third.content).toContain('#5865F2');
    expect(first.timestamp - third.timestamp).toBe(-200_000);
  });
});

describe('AppStore actions', () => {
  beforeEach(() => {
    resetAppStore();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it.each([
    [[{ id: 'g1' }, { id: 'g2' }], 'g1'],
    [[], null],
  ])('setServers selects the first community and closes the channel', (list, selected) => {
    store().setCurrentChannel('ch-1');
    store().setServers(list as Community[]);
    expect(store()).toMatchObject({ currentServerId: selected, currentChannelId: null });
  });

  it.each<[string | undefined, string]>([
    [undefined, 'profile'],
    ['', 'profile'],
    ['bots', 'bots'],
  ])('setUserSettingsOpen(true, %o) opens on %s', (section, expected) => {
    store().setUserSettingsOpen(true, section);
    expect(store()).toMatchObject({ userSettingsOpen: true, userSettingsDefaultSection: expected });
  });

  it('logout forgets the session, the communities and the messages', () => {
    store().setServerAuth('tok', { id: 'u1', username: 'a' });
    store().setConnected(true);
    store().logout();
    expect(store()).toMatchObject({
      serverToken: null,
      serverUser: null,
      connected: false,
      servers: [],
      currentServerId: null,
      currentChannelId: null,
      messages: {},
    });
  });

  it('toggles category collapse', () => {
    store().toggleCategoryCollapse('a');
    store().toggleCategoryCollapse('b');
    store().toggleCategoryCollapse('a');
    expect(store().collapsedCategories).toEqual(['b']);
  });

  it('merges channel bot rules', () => {
    store().setChannelBotRule('c', { allowBotAtMembers: false });
    store().setChannelBotRule('c', { note: 'x' });
    expect(store().channelBotRules.c).toEqual({ allowBotAtMembers: false, note: 'x' });
  });

  it('keeps member avatars that are set', () => {
    store().setMemberAvatars('c', [
      { user_id: 'u1', avatar: '/a.png' },
      { user_id: 'u2', avatar: '' },
      { user_id: 'u3' },
    ]);
    expect(store().memberAvatars).toEqual({ c: { u1: '/a.png' } });
  });

  it('counts unread messages and clears them', () => {
    store().incrementChannelUnread('c');
    store().incrementChannelUnread('c');
    expect(store().channelUnreadCounts).toEqual({ c: 2 });
    store().clearChannelUnread('c');
    expect(store().channelUnreadCounts).toEqual({});
    const before = store();
    store().clearChannelUnread('c');
    expect(store()).toBe(before);
  });

  it('refreshMembers raises the version', () => {
    store().refreshMembers();
    expect(store().membersVersion).toBe(1);
    expect(console.log).toHaveBeenCalledWith('[DEBUG] refreshMembers called, membersVersion will increase');
  });

  it('adds experience and resets it', () => {
    store().addExp(10);
    store().addExp(5);
    expect(store().totalExp).toBe(15);
    store().resetExp();
    expect(store().totalExp).toBe(0);
  });

  it('closes the secret prompt when given none', () => {
    store().setSecretPrompt({ ...store().secretPrompt, open: true, botId: 'b' });
    store().setSecretPrompt(null);
    expect(store().secretPrompt).toMatchObject({ open: false, botId: '' });
  });
});

describe('notifications', () => {
  beforeEach(() => resetAppStore());

  it('puts new notifications first, ignores known ids, marks and removes them', () => {
    store().addNotification(note(1));
    store().addNotification(note(2));
    store().addNotification({ ...note(1), type: 'other' });
    expect(store().notifications.map((n) => [n.id, n.type])).toEqual([
      [2, 'friend_request'],
      [1, 'friend_request'],
    ]);
    store().markAllNotificationsAsRead();
    expect(store().notifications.every((n) => n.isRead)).toBe(true);
    store().removeNotification(2);
    expect(store().notifications.map((n) => n.id)).toEqual([1]);
    store().clearNotifications();
    expect(store().notifications).toEqual([]);
  });
});

describe('bot activity', () => {
  beforeEach(() => resetAppStore());

  it('counts gateway events only while a bot works in the channel', () => {
    store().addChannelEventFeedback('c');
    expect(store().channelEventFeedbacks).toEqual({});
    store().setBotThinking('c', true);
    store().addChannelEventFeedback('c');
    store().setBotThinking('c', false);
    store().setBotThinkingBots('c', ['b1']);
    store().addChannelEventFeedback('c');
    expect(store().channelEventFeedbacks).toEqual({ c: 2 });
    store().resetChannelEventFeedback('c');
    expect(store().channelEventFeedbacks).toEqual({ c: 0 });
    store().clearChannelEventFeedback('c');
    expect(store().channelEventFeedbacks).toEqual({});
  });

  it('drops a channel from the working set when its last bot stops', () => {
    store().setBotThinkingBots('c', ['b1', 'b2']);
    store().removeBotThinking('c', 'b1');
    expect(store().botThinkingBots).toEqual({ c: ['b2'] });
    store().removeBotThinking('c', 'b2');
    expect(store().botThinkingBots).toEqual({});
    expect(store().botThinkingChannels).toEqual({});
  });

  it('forgets sessions and runs of removed bots', () => {
    store().setBotSession('b1', 'agent:x:dm-1');
    store().setBotSession('b2', 'agent:y:dm-2');
    store().setBotRun('b1', 'run-1');
    store().removeBotSessions(['b1']);
    expect(store().botSessionMap).toEqual({ b2: 'agent:y:dm-2' });
    expect(store().botRunMap).toEqual({});
  });

  it('merges bot online statuses', () => {
    store().setBotOnlineStatus('b1', 'online');
    store().setBotOnlineStatuses({ b2: 'offline' });
    expect(store().botOnlineStatuses).toEqual({ b1: 'online', b2: 'offline' });
  });
});
