// The open conversation's history: rows oldest first, older history on scrolling to the top, the
// per-message menu and the picture viewer.
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { ArrowUp } from 'lucide-react';
import { useAppStore, useChannelMessages, type ServerMessage } from '../../store';
import { ImagePreviewDialog } from '../message/ImagePreviewDialog';
import { MessageItem } from '../message/MessageItem';
import { MessageContextMenu } from './MessageContextMenu';
import { firstShownIndex, initialWindowStart, revealMore } from './renderWindow';
import { avatarOf, displayName, sortedByTime } from './rowView';
import { useListScroll } from './useListScroll';
import { useMessageSync } from './useMessageSync';
import './messageList.css';

interface MenuState {
  x: number;
  y: number;
  message: ServerMessage;
}

export function MessageList() {
  const channelId = useAppStore((s) => s.currentChannelId);
  // A busy channel's list changes many times a second: it is taken at most once per frame.
  const held = useChannelMessages(channelId);
  const dmChannels = useAppStore((s) => s.dmChannels);
  const avatars = useAppStore((s) => (s.currentChannelId ? s.memberAvatars[s.currentChannelId] : undefined));
  const user = useAppStore((s) => s.serverUser);
  const members = useAppStore((s) => s.members);
  const { loadOlderMessages, hasMoreOld, loadingMore } = useMessageSync();

  const sorted = useMemo(() => sortedByTime(held), [held]);
  const [win, setWin] = useState<{ channelId: string | null; start: number }>({ channelId: null, start: -Infinity });
  let windowStart = win.start;
  if (win.channelId !== channelId) {
    windowStart = initialWindowStart(sorted);
    setWin({ channelId, start: windowStart });
  }
  const first = firstShownIndex(sorted, windowStart);
  const shown = useMemo(() => sorted.slice(first), [sorted, first]);
  const hiddenOlder = first > 0;

  const listRef = useRef<HTMLDivElement>(null);
  const [menu, setMenu] = useState<MenuState | null>(null);
  const [preview, setPreview] = useState<{ url: string; name: string } | null>(null);

  useEffect(() => {
    if (channelId) useAppStore.getState().setQuotedMessage(null);
    setMenu(null);
  }, [channelId]);

  const loadOlder = useCallback(() => {
    if (!channelId) return;
    if (hiddenOlder) {
      setWin({ channelId, start: revealMore(sorted, windowStart) });
      return;
    }
    setWin({ channelId, start: -Infinity });
    void loadOlderMessages(channelId);
  }, [channelId, hiddenOlder, sorted, windowStart, loadOlderMessages]);

  const scroll = useListScroll({
    listRef,
    channelId,
    count: shown.length,
    canLoadOlder: hiddenOlder || hasMoreOld,
    loadingMore,
    loadOlder,
  });

  // A row whose shown name differs from its record gets a copy, kept so that the row stays memoized.
  const named = useRef(new WeakMap<ServerMessage, ServerMessage>());
  const resolve = (m: ServerMessage): ServerMessage => {
    const name = displayName(m, dmChannels);
    if (name === m.senderName) return m;
    let r = named.current.get(m);
    if (!r || r.senderName !== name) {
      r = { ...m, senderName: name };
      named.current.set(m, r);
    }
    return r;
  };
  const dmEntry = channelId ? dmChannels.find((d) => d.id === channelId) : undefined;

  const onContextMenu = useCallback((e: MouseEvent, message: ServerMessage) => {
    setMenu({ x: e.clientX, y: e.clientY, message });
  }, []);
  const onImageClick = useCallback((url: string, name: string) => setPreview({ url, name }), []);

  if (!channelId) {
    return (
      <div className="message-list message-list--empty" data-testid="message-list">
        <div className="message-list__placeholder">选择一个频道开始聊天</div>
      </div>
    );
  }

  return (
    <div className="message-list-wrap">
      {hiddenOlder || hasMoreOld ? (
        <div className="message-list__more">
          <button
            type="button"
            className="message-list__more-btn"
            title="加载更多消息"
            aria-label="加载更多消息"
            data-testid="load-more"
            disabled={loadingMore}
            onClick={scroll.onLoadMoreClick}
          >
            {loadingMore ? <span className="spinner spinner--small" /> : <ArrowUp size={16} />}
          </button>
          {loadingMore ? <span className="message-list__loading">加载中...</span> : null}
        </div>
      ) : null}
      <div
        ref={listRef}
        className="message-list tdr-scroll"
        data-testid="message-list"
        data-count={shown.length}
        onScroll={scroll.onScroll}
      >
        {shown.length === 0 ? <div className="message-list__empty">还没有消息，开始聊天吧！</div> : null}
        {shown.map((m) => (
          <MessageItem
            key={m.id}
            message={resolve(m)}
            avatarUrl={avatarOf(m, channelId, avatars, dmEntry, user)}
            members={members}
            onContextMenu={onContextMenu}
            onImageClick={onImageClick}
          />
        ))}
      </div>
      {menu ? (
        <MessageContextMenu x={menu.x} y={menu.y} channelId={channelId} message={menu.message} onClose={() => setMenu(null)} />
      ) : null}
      <ImagePreviewDialog
        isOpen={preview !== null}
        imageUrl={preview?.url ?? ''}
        imageName={preview?.name}
        onClose={() => setPreview(null)}
      />
    </div>
  );
}
