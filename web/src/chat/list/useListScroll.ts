// The list's scrolling: to the bottom when a conversation opens or the list grows, kept in place when
// older rows appear above, and the request for older rows when the user reaches the top.
import { useCallback, useLayoutEffect, useRef, type RefObject } from 'react';

export const TOP_THRESHOLD_PX = 40;
export const SCROLL_REQUEST_INTERVAL_MS = 300;

export interface ListScrollOptions {
  listRef: RefObject<HTMLDivElement | null>;
  channelId: string | null;
  /** Number of rows drawn. */
  count: number;
  /** Whether older rows can come (held but hidden, or on the cloud). */
  canLoadOlder: boolean;
  loadingMore: boolean;
  /** Reveals or fetches older rows. */
  loadOlder: () => void;
  now?: () => number;
}

export function useListScroll({ listRef, channelId, count, canLoadOlder, loadingMore, loadOlder, now = Date.now }: ListScrollOptions) {
  const remembered = useRef(0);
  const savedHeight = useRef(0);
  const olderPending = useRef(false);
  const lastRequest = useRef(0);

  const scrollToBottom = useCallback(() => {
    const el = listRef.current;
    if (el) el.scrollTop = el.scrollHeight;
  }, [listRef]);

  // Opening a conversation: start counting afresh and show its newest rows.
  useLayoutEffect(() => {
    if (!channelId) return;
    remembered.current = 0;
    savedHeight.current = 0;
    olderPending.current = false;
    const frame = requestAnimationFrame(scrollToBottom);
    return () => cancelAnimationFrame(frame);
  }, [channelId, scrollToBottom]);

  // Before paint after each change of the drawn rows.
  useLayoutEffect(() => {
    const el = listRef.current;
    if (count > remembered.current && el) {
      if (olderPending.current) {
        olderPending.current = false;
        if (savedHeight.current > 0) {
          el.scrollTop = el.scrollHeight - savedHeight.current;
          savedHeight.current = 0;
        }
      } else {
        el.scrollTop = el.scrollHeight;
      }
    }
    remembered.current = count;
  }, [count, listRef]);

  const requestOlder = useCallback(() => {
    const el = listRef.current;
    olderPending.current = true;
    savedHeight.current = el ? el.scrollHeight : 0;
    loadOlder();
  }, [listRef, loadOlder]);

  const onScroll = useCallback(() => {
    const el = listRef.current;
    if (!el || !channelId || loadingMore) return;
    if (!canLoadOlder) {
      if (el.scrollTop <= TOP_THRESHOLD_PX) console.log('[MessageList] scroll ignored: syncHasMoreOld=false, scrollTop:', el.scrollTop);
      return;
    }
    if (el.scrollTop > TOP_THRESHOLD_PX) return;
    const t = now();
    if (t - lastRequest.current < SCROLL_REQUEST_INTERVAL_MS) return;
    lastRequest.current = t;
    requestOlder();
  }, [listRef, channelId, loadingMore, canLoadOlder, now, requestOlder]);

  /** The load-more button: as the scroll trigger, without the interval. */
  const onLoadMoreClick = useCallback(() => {
    if (!channelId || loadingMore) return;
    requestOlder();
  }, [channelId, loadingMore, requestOlder]);

  return { onScroll, onLoadMoreClick };
}
