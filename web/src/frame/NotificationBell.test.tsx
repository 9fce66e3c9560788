import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudClient } from '../cloud';
import { resetAppStore, useAppStore, type AppNotification, type ConversationEntry } from '../store';
import { ConfirmDialog } from './ConfirmDialog';
import { NotificationBell } from './NotificationBell';
import { badgeText } from './notificationView';
import { newFirst } from './useFriendRequest';

const request = (id: string, over: Partial<AppNotification> = {}): AppNotification => ({
  id,
  type: 'friend_request',
  data: { message: '', from_user_id: 'u99999', from_user_name: 'zhou', from_user_avatar: '', request_id: 7 },
  isRead: false,
  createdAt: '2024-05-01T10:00:00Z',
  ...over,
});

const entries = () => Array.from(document.querySelectorAll('.notification'));
const names = () => entries().map((e) => e.querySelector('.notification__name')!.textContent);
const open = () => fireEvent.click(screen.getByRole('button', { name: '通知' }));
const flush = () => act(async () => {});

beforeEach(() => {
  resetAppStore();
  useAppStore.setState({ serverUser: { id: 'u12345', username: '林' } });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('bell badge', () => {
  it.each([
    [0, null],
    [1, '1'],
    [99, '99'],
    [100, '99+'],
    [120, '99+'],
  ])('%i unread', (count, text) => {
    useAppStore.setState({ notifications: Array.from({ length: count }, (_, i) => request(`n${i}`)) });
    render(<NotificationBell />);
    expect(screen.queryByTestId('notification-badge')?.textContent ?? null).toBe(text);
  });

  it('counts only unread entries', () => {
    useAppStore.setState({ notifications: [request('a'), request('b', { isRead: true })] });
    render(<NotificationBell />);
    expect(screen.getByTestId('notification-badge').textContent).toBe('1');
  });

  it('formats counts', () => {
    expect([5, 99, 100].map(badgeText)).toEqual(['5', '99', '99+']);
  });
});

describe('notification panel', () => {
  it.each([
    [new Date(2026, 11, 17, 12, 53, 36).getTime(), '2026/12/17 12:53:36'],
    [new Date(2026, 11, 17, 21, 5, 9).toISOString(), '2026/12/17 21:05:09'],
    [new Date(2027, 0, 2, 0, 0, 0).getTime(), '2027/01/02 00:00:00'],
    ['不是时间', '不是时间'],
  ])('shows the time %j in Chinese on a 24-hour clock as %s', (createdAt, shown) => {
    useAppStore.setState({ notifications: [request('a', { createdAt })] });
    render(<NotificationBell />);
    open();
    expect(document.querySelector('.notification__time')!.textContent).toBe(shown);
  });

  it('shows "暂无通知" for an empty list, without the list actions', () => {
    render(<NotificationBell />);
    open();
    expect(screen.getByText('暂无通知')).toBeTruthy();
    expect(screen.queryByText('全部已读')).toBeNull();
    expect(screen.queryByText('清空')).toBeNull();
  });

  it.each([
    ['friend request with a message', request('a', { data: { from_user_name: 'zhou', message: '我是小周' } }), 'zhou', 'Z', '我是小周'],
    ['friend request without a message', request('b', { data: { from_user_name: 'lin' } }), 'lin', 'L', '请求添加你为好友'],
    ['system notice', request('c', { type: 'system', data: { message: '维护通知' } }), '系统通知', '?', '维护通知'],
    ['system notice without a message', request('d', { type: 'system', data: {} }), '系统通知', '?', '系统通知'],
  ])('%s', (_name, n, name, initial, text) => {
    useAppStore.setState({ notifications: [n] });
    render(<NotificationBell />);
    open();
    const entry = entries()[0] as HTMLElement;
    expect(entry.querySelector('.notification__name')!.textContent).toBe(name);
    expect(entry.querySelector('.notification__avatar')!.textContent).toBe(initial);
    expect(entry.querySelector('.notification__text')!.textContent).toBe(text);
  });

  it('shows an avatar path from the cloud base address', () => {
    useAppStore.setState({ notifications: [request('a', { data: { from_user_name: 'zhou', from_user_avatar: '/avatars/a.png' } })] });
    render(<NotificationBell />);
    open();
    expect(entries()[0].querySelector('img')!.getAttribute('src')).toMatch(/^http.*\/avatars\/a\.png$/);
  });

  it('marks everything read in the store without asking the cloud', () => {
    const markCloud = vi.spyOn(cloudClient, 'markAllNotificationsAsRead');
    useAppStore.setState({ notifications: [request('a'), request('b')] });
    render(<NotificationBell />);
    open();
    fireEvent.click(screen.getByText('全部已读'));
    expect(useAppStore.getState().notifications.every((n) => n.isRead)).toBe(true);
    expect(entries().some((e) => e.classList.contains('is-unread'))).toBe(false);
    expect(markCloud).not.toHaveBeenCalled();
  });

  const system = (id: string) => request(id, { type: 'system', data: { message: '维护通知' } });

  it.each([
    ['succeeds', () => Promise.resolve({})],
    ['fails', () => Promise.reject(new Error('down'))],
  ])('clears system notices at once when the cloud call %s', async (_name, answer) => {
    const clear = vi.spyOn(cloudClient, 'clearAllNotifications').mockImplementation(answer as never);
    useAppStore.setState({ notifications: [system('a'), system('b')] });
    render(<NotificationBell />);
    open();
    fireEvent.click(screen.getByText('清空'));
    await flush();
    expect(clear).toHaveBeenCalledWith('u12345');
    expect(useAppStore.getState().notifications).toEqual([]);
    expect(screen.getByText('暂无通知')).toBeTruthy();
  });

  it.each([
    ['取消', false],
    ['清空', true],
  ])('asks before clearing pending friend requests too; answering %s clears: %s', async (answer, cleared) => {
    const clear = vi.spyOn(cloudClient, 'clearAllNotifications').mockResolvedValue({});
    useAppStore.setState({ notifications: [request('a'), system('b'), request('c')] });
    render(
      <>
        <NotificationBell />
        <ConfirmDialog />
      </>,
    );
    open();
    fireEvent.click(within(screen.getByRole('dialog', { name: '通知' })).getByText('清空'));
    await flush();
    const question = screen.getByRole('alertdialog');
    expect(question.textContent).toContain('2 条未处理的好友请求');
    expect(clear).not.toHaveBeenCalled();
    fireEvent.click(within(question).getByRole('button', { name: answer }));
    await flush();
    expect(clear.mock.calls.length > 0).toBe(cleared);
    expect(useAppStore.getState().notifications.length).toBe(cleared ? 0 : 3);
  });

  it('deletes one entry even when the cloud refuses', async () => {
    const del = vi.spyOn(cloudClient, 'deleteNotification').mockRejectedValue(new Error('gone'));
    useAppStore.setState({ notifications: [request('a', { data: { from_user_name: 'amy' } }), request('b', { data: { from_user_name: 'bob' } })] });
    render(<NotificationBell />);
    open();
    fireEvent.click(within(entries()[0] as HTMLElement).getByLabelText('删除'));
    await flush();
    expect(del).toHaveBeenCalledWith('u12345', 'a');
    expect(names()).toEqual(['bob']);
  });

  it('follows the store while open', () => {
    render(<NotificationBell />);
    open();
    act(() => useAppStore.getState().addNotification(request('new', { data: { from_user_name: 'neo' } })));
    expect(names()).toEqual(['neo']);
  });

  it.each([
    ['its close button', () => fireEvent.click(within(screen.getByRole('dialog', { name: '通知' })).getByLabelText('关闭'))],
    ['a click outside', () => fireEvent.mouseDown(screen.getByTestId('notification-catcher'))],
    ['the bell again', () => open()],
  ])('closes by %s', (_name, close) => {
    render(<NotificationBell />);
    open();
    close();
    expect(screen.queryByRole('dialog', { name: '通知' })).toBeNull();
  });
});

describe('friend request dialog', () => {
  function openRequest() {
    useAppStore.setState({ notifications: [request('a', { data: { from_user_id: 'u99999', from_user_name: 'zhou', request_id: 7, message: '加个好友' } })] });
    render(<NotificationBell />);
    open();
    fireEvent.click(entries()[0].querySelector('.notification__main')!);
    return screen.getByRole('dialog', { name: '好友请求' });
  }

  it('shows the sender', () => {
    const dialog = openRequest();
    expect(within(dialog).getByText('ID: u99999')).toBeTruthy();
    expect(within(dialog).getByText('加个好友')).toBeTruthy();
  });

  it('accepts, reloads the direct messages new ones first, and drops the entry 1.5 s later', async () => {
    vi.useFakeTimers();
    const known: ConversationEntry = { id: 'd1', friendId: 'x', friendName: '老友', unreadCount: 0, member_count: 2 };
    const fresh: ConversationEntry = { id: 'd2', friendId: 'u99999', friendName: 'zhou', unreadCount: 0, member_count: 2 };
    useAppStore.setState({ dmChannels: [known] });
    const accept = vi.spyOn(cloudClient, 'acceptFriendRequest').mockResolvedValue({});
    vi.spyOn(cloudClient, 'getDMs').mockResolvedValue([known, fresh]);
    const dialog = openRequest();
    fireEvent.click(within(dialog).getByText('同意'));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(accept).toHaveBeenCalledWith(7, 'u12345');
    expect(within(dialog).getByText('已添加 zhou 为好友')).toBeTruthy();
    expect(useAppStore.getState().dmChannels.map((c) => c.id)).toEqual(['d2', 'd1']);
    expect((within(dialog).getByText('同意').closest('button') as HTMLButtonElement).disabled).toBe(true);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1499);
    });
    expect(useAppStore.getState().notifications).toHaveLength(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(useAppStore.getState().notifications).toEqual([]);
    expect(screen.queryByRole('dialog', { name: '好友请求' })).toBeNull();
  });

  it('rejects and drops the entry 1.5 s later', async () => {
    vi.useFakeTimers();
    const reject = vi.spyOn(cloudClient, 'rejectFriendRequest').mockResolvedValue({});
    const dialog = openRequest();
    fireEvent.click(within(dialog).getByText('拒绝'));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1500);
    });
    expect(reject).toHaveBeenCalledWith(7, 'u12345');
    expect(useAppStore.getState().notifications).toEqual([]);
  });

  it.each([
    ['the cloud message', new Error('请求已过期'), '请求已过期'],
    ['"操作失败" without one', new Error(''), '操作失败'],
  ])('a refused accept shows %s and keeps the entry', async (_name, failure, text) => {
    vi.spyOn(cloudClient, 'acceptFriendRequest').mockRejectedValue(failure);
    const dialog = openRequest();
    fireEvent.click(within(dialog).getByText('同意'));
    await flush();
    expect(within(dialog).getByText(text)).toBeTruthy();
    expect(useAppStore.getState().notifications.map((n) => n.id)).toEqual(['a']);
    expect((within(dialog).getByText('同意').closest('button') as HTMLButtonElement).disabled).toBe(false);
  });

  it('offers no answer buttons for a system notice', () => {
    useAppStore.setState({ notifications: [request('s', { type: 'system', data: { message: '维护' } })] });
    render(<NotificationBell />);
    open();
    fireEvent.click(entries()[0].querySelector('.notification__main')!);
    expect(screen.queryByText('同意')).toBeNull();
  });

  it('closes from the backdrop', () => {
    openRequest();
    fireEvent.mouseDown(screen.getByTestId('friend-request-backdrop'));
    expect(screen.queryByRole('dialog', { name: '好友请求' })).toBeNull();
  });
});

describe('newFirst', () => {
  const e = (id: string): ConversationEntry => ({ id, friendId: id, friendName: id, unreadCount: 0, member_count: 2 });
  it.each([
    ['new before known', [e('a'), e('b'), e('c')], [e('b')], ['a', 'c', 'b']],
    ['nothing known', [e('a')], [], ['a']],
    ['nothing new', [e('a'), e('b')], [e('b'), e('a')], ['a', 'b']],
  ])('%s', (_name, reloaded, known, ids) => {
    expect(newFirst(reloaded, known).map((c) => c.id)).toEqual(ids);
  });
});
