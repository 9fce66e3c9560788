import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppServicesProvider } from '../../frame';
import { resetAppStore, useAppStore } from '../../store';
import { STOP_FAILED_TOAST, stopWork } from './stopWork';
import { EventFeedback, ThinkingLabel, ThinkingRow } from './ThinkingRow';
import { thinkingRow } from './thinkingState';

const B1 = '318402667';
const B2 = '421706388';
const B3 = '536120847';
const B4 = '300000001';

const input = (over: Partial<Parameters<typeof thinkingRow>[0]>) => ({
  channelId: 'c',
  dmThinking: false,
  workingBots: [],
  eventCount: 0,
  dmChannels: [],
  members: [],
  ...over,
});

beforeEach(() => resetAppStore());
afterEach(() => vi.useRealTimers());

describe('the thinking row', () => {
  it('names the DM bot alone, or up to three working bots', () => {
    const dm = [{ id: 'c', friendId: B1, friendName: '潮汐', unreadCount: 0, member_count: 2 }];
    expect(thinkingRow(input({ dmThinking: true, workingBots: [B2], dmChannels: dm }))).toEqual({
      show: true,
      workerName: '潮汐',
      eventCount: 0,
    });
    const members = [
      { id: B1, name: '甲' },
      { id: B2, name: '乙' },
      { id: B3, name: '丙' },
    ];
    expect(thinkingRow(input({ workingBots: [B1, B2, B3, B4], members })).workerName).toBe('甲、乙、丙 等多人');
    expect(thinkingRow(input({ workingBots: [B1, B4], members })).workerName).toBe(`甲、${B4}`);
  });

  it('ignores working ids that are not bot ids; events alone show the row without a stop button', () => {
    expect(thinkingRow(input({ workingBots: ['100001'] })).show).toBe(false);
    expect(thinkingRow(input({ eventCount: 2 }))).toEqual({ show: true, workerName: null, eventCount: 2 });
  });

  it('draws ten emoji and the count above ten; none at zero, fresh ones after', () => {
    const { container, rerender } = render(<EventFeedback count={12} />);
    expect(container.querySelectorAll('.event-feedback__emoji')).toHaveLength(10);
    expect(container.textContent).toContain('x12');
    rerender(<EventFeedback count={0} />);
    expect(container.innerHTML).toBe('');
    rerender(<EventFeedback count={2} />);
    expect(container.querySelectorAll('.event-feedback__emoji')).toHaveLength(2);
  });

  it('follows its own channel only: bots at work elsewhere do not render it again', () => {
    let renders = 0;
    render(
      <Profiler id="row" onRender={() => renders++}>
        <ThinkingRow channelId="c" />
      </Profiler>,
    );
    const before = renders;
    act(() => {
      useAppStore.getState().setBotThinkingBots('busy', [B1]);
      useAppStore.getState().addChannelEventFeedback('busy');
      useAppStore.getState().removeBotThinking('busy', B1);
    });
    expect(renders).toBe(before);
    act(() => useAppStore.getState().setBotThinkingBots('c', [B1]));
    expect(renders).toBe(before + 1);
    expect(screen.getByTestId('thinking-row').textContent).toContain(B1);
  });

  it('changes its label every ten seconds', () => {
    vi.useFakeTimers();
    render(<ThinkingLabel botName="潮汐" />);
    const label = () => screen.getByTestId('thinking-label').textContent;
    expect(label()).toContain('思考中');
    act(() => vi.advanceTimersByTime(10_000));
    expect(label()).toContain('工作中');
    act(() => vi.advanceTimersByTime(10_000));
    expect(label()).toContain('输入中');
    act(() => vi.advanceTimersByTime(10_000));
    expect(label()).toContain('思考中');
  });
});

describe('stopping', () => {
  const deps = (request: (m: string, p: Record<string, unknown>) => Promise<unknown>) => ({
    request: vi.fn(request),
    state: useAppStore.getState,
    toast: vi.fn(),
  });

  it('aborts the bots with a session, clears them, keeps the others working, and needs no toast', async () => {
    useAppStore.setState({
      botThinkingBots: { c: [B1, B2] },
      botThinkingChannels: { c: true },
      botSessionMap: { [B1]: 'agent:main:channel-c' },
      botRunMap: { [B1]: 'c-1700000000000' },
      channelEventFeedbacks: { c: 4 },
    });
    const d = deps(async () => ({ ok: true }));
    expect(await stopWork(d, 'c')).toEqual([B1]);
    expect(d.request).toHaveBeenCalledWith('chat.abort', { sessionKey: 'agent:main:channel-c', runId: 'c-1700000000000' });
    const s = useAppStore.getState();
    expect(s.botThinkingBots.c).toEqual([B2]);
    expect(s.botThinkingChannels.c).toBe(true);
    expect(s.botSessionMap[B1]).toBeUndefined();
    expect(s.channelEventFeedbacks.c).toBeUndefined();
    expect(d.toast).not.toHaveBeenCalled();
  });

  it('without a gateway clears nothing and says so; a bot without run id is aborted by its session', async () => {
    useAppStore.setState({ botThinkingBots: { c: [B1] }, botSessionMap: { [B1]: 'k1' }, botRunMap: {} });
    const d = deps(async () => Promise.reject(new Error('Gateway not connected')));
    expect(await stopWork(d, 'c')).toEqual([]);
    expect(d.request).toHaveBeenCalledWith('chat.abort', { sessionKey: 'k1' });
    expect(useAppStore.getState().botThinkingBots.c).toEqual([B1]);
    expect(useAppStore.getState().botSessionMap[B1]).toBe('k1');
    expect(d.toast).toHaveBeenCalledWith(STOP_FAILED_TOAST, 'error');
  });

  it('does nothing without working bots', async () => {
    const d = deps(async () => ({}));
    expect(await stopWork(d, 'c')).toEqual([]);
    expect(d.request).not.toHaveBeenCalled();
  });

  it('the button is disabled until every abort has ended, then the row goes', async () => {
    useAppStore.setState({
      currentChannelId: 'c',
      botThinkingBots: { c: [B1] },
      botSessionMap: { [B1]: 'k1' },
      botRunMap: { [B1]: 'r1' },
      members: [{ id: B1, name: '潮汐', memberType: 'bot' }],
    });
    let done!: (v: unknown) => void;
    const request = vi.fn(() => new Promise((r) => (done = r))) as unknown as <T>() => Promise<T>;
    render(
      <AppServicesProvider services={{ relay: { handleGroupMention: vi.fn(), handleDMMessage: vi.fn(), request } }}>
        <ThinkingRow channelId="c" />
      </AppServicesProvider>,
    );
    expect(screen.getByTestId('thinking-row').textContent).toContain('潮汐');
    fireEvent.click(screen.getByTestId('stop-work'));
    await waitFor(() => expect((screen.getByTestId('stop-work') as HTMLButtonElement).disabled).toBe(true));
    fireEvent.click(screen.getByTestId('stop-work'));
    expect(vi.mocked(request)).toHaveBeenCalledTimes(1);
    await act(async () => done({ ok: true }));
    await waitFor(() => expect(screen.queryByTestId('thinking-row')).toBeNull());
  });
});
