import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ConversationEntry } from '../../store';
import { CONVERSATION_ROW_PITCH, ConversationRows } from './ConversationRows';
import { mergeConversations } from './conversationOrder';

const COUNT = 1000;
const VIEW = 490;
const ABOVE = 150; // the action rows above the list in the scrolling box

const entry = (i: number): ConversationEntry => ({
  id: `g${i}`,
  friendId: `g${i}`,
  friendName: `群 ${i}`,
  lastMessage: `消息 ${i}`,
  lastMessageAt: i,
  unreadCount: i % 2 ? 150 : 0,
  member_count: 3,
});
const items = mergeConversations(Array.from({ length: COUNT }, (_, i) => entry(i)), []);
const onOpen = vi.fn();

function show(scrolling: boolean) {
  return render(
    <div data-testid="box" style={scrolling ? { overflowY: 'auto' } : undefined}>
      <div style={{ height: ABOVE }} />
      <ConversationRows items={items} currentId="g3" userId="100001" botStatuses={{}} groupAvatars={{}} onOpen={onOpen} onMenu={vi.fn()} />
    </div>,
  );
}
const drawn = () => [...document.querySelectorAll<HTMLElement>('.conversation-row')].map((r) => r.dataset.testid!.slice(13));
const spaces = () => [...document.querySelectorAll<HTMLElement>('.conversation-rows__space')].map((s) => parseFloat(s.style.height));

// jsdom lays nothing out: the box is given its height, and the list its place under the scroll offset.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.dataset.testid === 'box' ? VIEW : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const top = this.classList.contains('conversation-rows') ? ABOVE - screen.getByTestId('box').scrollTop : 0;
    return { top, bottom: top, left: 0, right: 0, width: 0, height: 0, x: 0, y: top, toJSON: () => ({}) } as DOMRect;
  });
});
afterEach(() => vi.restoreAllMocks());

describe('the conversation rows of a long list', () => {
  it('draws the newest rows in view and keeps the whole list height; scrolling down draws the oldest', () => {
    show(true);
    const first = drawn();
    expect(first[0]).toBe('g999');
    expect(first.length).toBeGreaterThan(VIEW / CONVERSATION_ROW_PITCH - 3);
    expect(first.length).toBeLessThan(40);
    expect(spaces().reduce((a, b) => a + b, 0) + first.length * CONVERSATION_ROW_PITCH).toBe(COUNT * CONVERSATION_ROW_PITCH);
    expect(document.querySelector('.conversation-rows')!.getAttribute('data-count')).toBe(String(COUNT));

    const box = screen.getByTestId('box');
    act(() => {
      box.scrollTop = ABOVE + COUNT * CONVERSATION_ROW_PITCH - VIEW;
      fireEvent.scroll(box);
    });
    const last = drawn();
    expect(last.at(-1)).toBe('g0');
    expect(last).not.toContain('g999');
    expect(spaces().reduce((a, b) => a + b, 0) + last.length * CONVERSATION_ROW_PITCH).toBe(COUNT * CONVERSATION_ROW_PITCH);
    // The rows drawn down there are whole rows: badge, selection and the click still work.
    const row = screen.getByTestId('conversation-g3');
    expect(row.classList.contains('is-active')).toBe(true);
    expect(row.textContent).toContain('99+');
    fireEvent.click(row);
    expect(onOpen).toHaveBeenCalledWith('g3', 'group');
  });

  it('draws every row when nothing around the list scrolls', () => {
    show(false);
    expect(drawn()).toHaveLength(COUNT);
    expect(spaces()).toEqual([]);
  });
});
