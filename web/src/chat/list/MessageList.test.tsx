import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Profiler } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore, type IncomingMessage } from '../../store';
import { MessageList } from './MessageList';
import { RENDER_BATCH } from './renderWindow';

const cloud = vi.hoisted(() => ({
  syncMessages: vi.fn(),
  deleteMessage: vi.fn(),
  togglePinMessage: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const msg = (n: number, over: Partial<IncomingMessage> = {}): IncomingMessage => ({
  id: `m${n}`,
  senderId: 'u1',
  senderName: 'Alice',
  content: `message ${n}`,
  timestamp: 1_700_000_000_000 + n * 60_000,
  ...over,
});
const range = (from: number, count: number) => Array.from({ length: count }, (_, i) => msg(from + i));
const list = () => screen.getByTestId('message-list');
const count = () => Number(list().dataset.count);
const scrollTop = () => {
  list().scrollTop = 0;
  fireEvent.scroll(list());
};

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
  useAppStore.setState({ serverUser: { id: '100001', username: 'demo' }, currentChannelId: 'ch1' });
});

describe('MessageList', () => {
  it('asks nothing more of a conversation whose newest page is short', async () => {
    cloud.syncMessages.mockResolvedValue({ messages: range(0, 12) });
    render(<MessageList />);
    await waitFor(() => expect(count()).toBe(12));
    expect(screen.queryByTestId('load-more')).toBeNull();
    scrollTop();
    expect(cloud.syncMessages).toHaveBeenCalledTimes(1);
  });

  it('pages back once for two scrolls at the top 100 ms apart; the button works without the interval', async () => {
    const now = vi.spyOn(Date, 'now').mockReturnValue(10_000);
    cloud.syncMessages.mockResolvedValueOnce({ messages: range(100, 30) });
    render(<MessageList />);
    await screen.findByTestId('load-more');
    let release!: (v: { messages: IncomingMessage[] }) => void;
    cloud.syncMessages.mockReturnValueOnce(new Promise((r) => (release = r)));
    scrollTop();
    now.mockReturnValue(10_100);
    scrollTop();
    expect(cloud.syncMessages).toHaveBeenCalledTimes(2);
    expect(await screen.findByText('加载中...')).toBeTruthy();
    await act(async () => release({ messages: range(70, 30) }));
    await waitFor(() => expect(count()).toBe(60));

    cloud.syncMessages.mockResolvedValueOnce({ messages: range(41, 29) });
    fireEvent.click(screen.getByTestId('load-more'));
    await waitFor(() => expect(count()).toBe(89));
    expect(screen.queryByTestId('load-more')).toBeNull();
    now.mockRestore();
  });

  it('opens a conversation on its newest rows and reveals held rows before asking the cloud', async () => {
    useAppStore.getState().batchAddServerMessages('ch1', range(0, 120));
    cloud.syncMessages.mockResolvedValue({ messages: range(90, 30) });
    render(<MessageList />);
    expect(count()).toBe(RENDER_BATCH);
    expect(screen.getByText('message 119')).toBeTruthy();
    expect(screen.queryByText('message 0')).toBeNull();
    await screen.findByTestId('load-more');
    fireEvent.click(screen.getByTestId('load-more'));
    expect(count()).toBe(2 * RENDER_BATCH);
    while (count() < 120) fireEvent.click(screen.getByTestId('load-more'));
    expect(screen.getByText('message 0')).toBeTruthy();
    // Only the newest page was asked for: the rows revealed were held already.
    expect(cloud.syncMessages).toHaveBeenCalledTimes(1);
  });

  it('orders rows by time and names a bot by its conversation when it says only "Bot"', async () => {
    cloud.syncMessages.mockResolvedValue({ messages: [] });
    useAppStore.setState({
      dmMode: true,
      currentChannelId: 'dm99',
      dmChannels: [{ id: 'dm99', friendId: '318402667', friendName: '汐汐助手', unreadCount: 0, member_count: 2 }],
    });
    useAppStore.getState().batchAddServerMessages('dm99', [
      msg(2, { senderId: '318402667', senderName: 'Bot', senderType: 'bot', content: 'later' }),
      msg(1, { content: 'earlier' }),
    ]);
    render(<MessageList />);
    const rows = [...list().querySelectorAll('[data-message-id]')].map((r) => r.textContent);
    expect(rows[0]).toContain('earlier');
    expect(rows[1]).toContain('汐汐助手');
  });

  it('shows messages arriving in the open conversation, a burst of them in few renders', async () => {
    cloud.syncMessages.mockResolvedValue({ messages: [] });
    vi.spyOn(console, 'log').mockImplementation(() => {});
    useAppStore.getState().batchAddServerMessages('ch1', [msg(1)]);
    let commits = 0;
    render(
      <Profiler id="list" onRender={() => commits++}>
        <MessageList />
      </Profiler>,
    );
    await waitFor(() => expect(count()).toBe(1));
    commits = 0;
    // Forty arrivals, each in its own turn of the event loop (as socket messages come).
    for (let n = 2; n <= 41; n++) {
      useAppStore.getState().addServerMessage('ch1', msg(n));
      await Promise.resolve();
    }
    await waitFor(() => expect(count()).toBe(41));
    expect(screen.getByText('message 41')).toBeTruthy();
    expect(commits).toBeLessThan(5);
  });

  it('opening another conversation clears the reply quote', () => {
    cloud.syncMessages.mockResolvedValue({ messages: [] });
    render(<MessageList />);
    act(() => useAppStore.getState().setQuotedMessage(msg(1) as never));
    act(() => useAppStore.setState({ currentChannelId: 'ch2' }));
    expect(useAppStore.getState().quotedMessage).toBeNull();
    expect(screen.getByText('还没有消息，开始聊天吧！')).toBeTruthy();
  });

  it('pins and deletes from the row menu once the cloud accepts', async () => {
    cloud.syncMessages.mockResolvedValue({ messages: [] });
    cloud.togglePinMessage.mockResolvedValue({ success: true });
    cloud.deleteMessage.mockRejectedValueOnce(new Error('无权限')).mockResolvedValueOnce({ success: true });
    useAppStore.getState().batchAddServerMessages('ch1', [msg(1, { isPinned: true })]);
    render(<MessageList />);
    const row = () => list().querySelector('[data-message-id="m1"]')!;
    fireEvent.contextMenu(row());
    fireEvent.click(screen.getByText('取消标记'));
    await waitFor(() => expect(useAppStore.getState().serverMessages.ch1[0].isPinned).toBe(false));
    expect(cloud.togglePinMessage).toHaveBeenCalledWith('ch1', 'm1');

    fireEvent.contextMenu(row());
    fireEvent.click(screen.getByText('删除消息'));
    await waitFor(() => expect(cloud.deleteMessage).toHaveBeenCalledTimes(1));
    expect(row()).not.toBeNull();
    fireEvent.contextMenu(row());
    fireEvent.click(screen.getByText('删除消息'));
    await waitFor(() => expect(list().querySelector('[data-message-id="m1"]')).toBeNull());
  });

  it('shows a prompt without an open conversation', () => {
    useAppStore.setState({ currentChannelId: null });
    render(<MessageList />);
    expect(screen.getByText('选择一个频道开始聊天')).toBeTruthy();
  });
});
