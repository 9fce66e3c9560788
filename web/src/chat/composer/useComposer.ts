// The composer's work: drafts per conversation, the mention popup, keys, emoji, files, plain-text
// paste and drop, and handing the message to one of the three send paths.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ClipboardEvent, type DragEvent, type KeyboardEvent, type RefObject } from 'react';
import { cloudBaseUrl, cloudClient, cloudFetch } from '../../cloud';
import { showToast, useAppServices } from '../../frame';
import { useAppStore } from '../../store';
import { isDmConversation } from '../conversation';
import { useGatewayLegacy } from '../thinking/useGatewayLegacy';
import { appendMention, appendPlainText, caretText, insertMention, insertPlainText, placeCaretAtEnd, selectionInside, setFieldText } from './caret';
import { composerPlainText, extractComposerContent } from './extractComposerContent';
import { fitFieldHeight } from './fieldHeight';
import { filterCandidates, type MentionCandidate } from './mentionCandidates';
import { mentionQuery } from './mentionRule';
import { sendComposed } from './sendComposed';
import { markupSafeName, markupSafeUrl, uploadComposerFile } from './upload';
import { useMentionCandidates } from './useMentionCandidates';
import { fileMarkup } from '../message/fileMarkup';

export interface PopupState {
  open: boolean;
  search: string;
  index: number;
}

const CLOSED: PopupState = { open: false, search: '', index: 0 };

/** The pause in typing after which its draft is stored, and the longest typing goes without. */
export const DRAFT_DELAY_MS = 300;
export const DRAFT_MAX_WAIT_MS = 2000;

export function useComposer(fieldRef: RefObject<HTMLDivElement | null>) {
  const channelId = useAppStore((s) => s.currentChannelId);
  // Only whether a draft is held: the field itself follows each keystroke.
  const hasDraft = useAppStore((s) => (s.currentChannelId ? Boolean(s.drafts[s.currentChannelId]) : false));
  const dmChannels = useAppStore((s) => s.dmChannels);
  const { relay } = useAppServices();
  const isDm = channelId ? isDmConversation(channelId, dmChannels) : false;
  const legacy = useGatewayLegacy(isDm);
  const candidates = useMentionCandidates();

  const [popup, setPopup] = useState<PopupState>(CLOSED);
  const savedRange = useRef<Range | null>(null);
  const [sending, setSending] = useState(false);
  const sendingRef = useRef(false);
  const [empty, setEmpty] = useState(true);
  const shownChannel = useRef<string | null>(null);

  const filtered = useMemo(
    () => (popup.open ? filterCandidates(candidates, popup.search) : []),
    [popup.open, popup.search, candidates],
  );
  const popupShown = popup.open && candidates.length > 0;

  const closePopup = useCallback(() => {
    savedRange.current = null;
    setPopup((p) => (p.open ? CLOSED : p));
  }, []);

  // Typing stores the draft once it pauses (at the latest every DRAFT_MAX_WAIT_MS): each store of a
  // draft rewrites the persisted state, which is no work for a keystroke to wait on. Anything else,
  // and leaving the conversation or the page, stores it at once.
  const pendingDraft = useRef<{ id: string; text: string; since: number; timer: ReturnType<typeof setTimeout> } | null>(null);
  const flushDraft = useCallback(() => {
    const pending = pendingDraft.current;
    if (!pending) return;
    clearTimeout(pending.timer);
    pendingDraft.current = null;
    useAppStore.getState().setDraft(pending.id, pending.text);
  }, []);

  /** Stores the field's text as the open conversation's draft (`later`: after the next paint). */
  const storeDraft = useCallback(
    (later = false) => {
      const field = fieldRef.current;
      const id = useAppStore.getState().currentChannelId;
      if (!field || !id) return;
      const text = composerPlainText(field);
      setEmpty(text === '');
      fitFieldHeight(field);
      if (later) {
        const pending = pendingDraft.current;
        if (pending && pending.id !== id) flushDraft();
        const now = Date.now();
        const since = pendingDraft.current?.since ?? now;
        if (pendingDraft.current) clearTimeout(pendingDraft.current.timer);
        const wait = Math.max(0, Math.min(DRAFT_DELAY_MS, since + DRAFT_MAX_WAIT_MS - now));
        pendingDraft.current = { id, text, since, timer: setTimeout(flushDraft, wait) };
        return;
      }
      if (pendingDraft.current) clearTimeout(pendingDraft.current.timer);
      pendingDraft.current = null;
      useAppStore.getState().setDraft(id, text);
    },
    [fieldRef, flushDraft],
  );

  useEffect(() => {
    window.addEventListener('pagehide', flushDraft);
    return () => {
      window.removeEventListener('pagehide', flushDraft);
      flushDraft();
    };
  }, [flushDraft]);

  // A conversation opened (or the field came back blank while its draft holds text): show its draft.
  useLayoutEffect(() => {
    const field = fieldRef.current;
    if (!field || !channelId) return;
    const changed = shownChannel.current !== channelId;
    if (changed) flushDraft();
    shownChannel.current = channelId;
    const draft = useAppStore.getState().drafts[channelId] ?? '';
    if (changed || (draft !== '' && composerPlainText(field) === '')) {
      setFieldText(field, draft);
      setEmpty(draft === '');
      fitFieldHeight(field);
      closePopup();
    }
  }, [channelId, hasDraft, fieldRef, closePopup, flushDraft]);

  const updatePopup = useCallback(() => {
    const field = fieldRef.current;
    const caret = field ? caretText(field) : null;
    const query = caret ? mentionQuery(caret.before) : null;
    if (query === null || !caret) {
      closePopup();
      return;
    }
    const sel = window.getSelection();
    savedRange.current = sel && sel.rangeCount > 0 ? sel.getRangeAt(0).cloneRange() : null;
    setPopup({ open: true, search: query, index: 0 });
  }, [fieldRef, closePopup]);

  const onInput = useCallback(() => {
    storeDraft(true);
    updatePopup();
  }, [storeDraft, updatePopup]);

  useEffect(() => {
    const refit = () => fieldRef.current && fitFieldHeight(fieldRef.current);
    window.addEventListener('resize', refit);
    return () => window.removeEventListener('resize', refit);
  }, [fieldRef]);

  // A press outside the popup closes it (listening from one tick after it opened).
  useEffect(() => {
    if (!popup.open) return;
    let listening = false;
    const onDown = (e: MouseEvent) => {
      if (e.target instanceof Element && e.target.closest('[data-mention-popup]')) return;
      closePopup();
    };
    const timer = setTimeout(() => {
      listening = true;
      document.addEventListener('mousedown', onDown);
    }, 0);
    return () => {
      clearTimeout(timer);
      if (listening) document.removeEventListener('mousedown', onDown);
    };
  }, [popup.open, closePopup]);

  const choose = useCallback(
    (member: MentionCandidate) => {
      const field = fieldRef.current;
      if (!field) return;
      insertMention(field, member, savedRange.current);
      storeDraft();
      closePopup();
    },
    [fieldRef, storeDraft, closePopup],
  );

  const send = useCallback(async () => {
    flushDraft();
    const field = fieldRef.current;
    const s = useAppStore.getState();
    const id = s.currentChannelId;
    if (!field || !id || sendingRef.current) return;
    const currentDraft = s.drafts[id] ?? composerPlainText(field);
    if (currentDraft.trim() === '') return;
    const extracted = extractComposerContent(field);
    const content = extracted.content || currentDraft.trim();
    if (content === '') return;

    setFieldText(field, '');
    setEmpty(true);
    fitFieldHeight(field);
    s.setDraft(id, '');
    closePopup();
    sendingRef.current = true;
    setSending(true);
    const handedOff = () => {
      sendingRef.current = false;
      setSending(false);
    };
    await sendComposed(
      {
        cloud: cloudClient,
        relay,
        gatewaySend: legacy.sendMessage,
        state: useAppStore.getState,
        toast: showToast,
        now: Date.now,
      },
      {
        channelId: id,
        content,
        mentionedIds: extracted.mentionedIds,
        mentions: extracted.mentions,
        candidateIds: s.dmMode ? [] : candidates.map((c) => c.id),
        onHandedOff: handedOff,
      },
    );
  }, [fieldRef, flushDraft, closePopup, relay, legacy.sendMessage, candidates]);

  const onKeyDown = useCallback(
    (e: KeyboardEvent<HTMLDivElement>) => {
      if (popupShown) {
        if (e.key === 'ArrowDown') {
          e.preventDefault();
          setPopup((p) => ({ ...p, index: Math.min(p.index + 1, Math.max(filtered.length - 1, 0)) }));
          return;
        }
        if (e.key === 'ArrowUp') {
          e.preventDefault();
          setPopup((p) => ({ ...p, index: Math.max(p.index - 1, 0) }));
          return;
        }
        if (e.key === 'Enter' || e.key === 'Tab') {
          e.preventDefault();
          if (filtered.length > 0) choose(filtered[Math.min(popup.index, filtered.length - 1)]);
          return;
        }
        if (e.key === 'Escape') {
          e.preventDefault();
          closePopup();
          return;
        }
      }
      if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
        e.preventDefault();
        void send();
      } else if (e.key === 'Enter' && e.shiftKey) {
        e.preventDefault();
        const field = fieldRef.current;
        if (!field) return;
        // The web view's own line break keeps the caret on the new line even at the very end.
        if (!document.execCommand?.('insertLineBreak')) insertPlainText(field, '\n', true);
        onInput();
      }
    },
    [popupShown, filtered, popup.index, choose, closePopup, send, fieldRef, onInput],
  );

  /** Paste and drop bring plain text only: at the selection in the field, else at its end. */
  const insertFromOutside = useCallback(
    (text: string) => {
      const field = fieldRef.current;
      if (!text || !field) return;
      if (!selectionInside(field)) {
        field.focus();
        placeCaretAtEnd(field);
      }
      insertPlainText(field, text, true);
      onInput();
    },
    [fieldRef, onInput],
  );
  const onPaste = useCallback(
    (e: ClipboardEvent<HTMLDivElement>) => {
      e.preventDefault();
      insertFromOutside(e.clipboardData.getData('text/plain'));
    },
    [insertFromOutside],
  );
  const onDrop = useCallback(
    (e: DragEvent<HTMLDivElement>) => {
      e.preventDefault();
      insertFromOutside(e.dataTransfer.getData('text/plain'));
    },
    [insertFromOutside],
  );

  // A click on a member in the member list.
  useEffect(() => {
    const onMention = (e: Event) => {
      const detail = (e as CustomEvent<{ name?: string; id?: string }>).detail;
      const field = fieldRef.current;
      if (!field || !detail?.name) return;
      appendMention(field, detail.name, detail.id);
      storeDraft();
    };
    window.addEventListener('insert-mention', onMention);
    return () => window.removeEventListener('insert-mention', onMention);
  }, [fieldRef, storeDraft]);

  const insertEmoji = useCallback(
    (emoji: string) => {
      const field = fieldRef.current;
      if (!field) return;
      field.focus();
      if (selectionInside(field)) insertPlainText(field, emoji);
      else appendPlainText(field, emoji);
      storeDraft();
    },
    [fieldRef, storeDraft],
  );

  const uploadFile = useCallback(
    async (file: File) => {
      const url = await uploadComposerFile(file, {
        baseUrl: cloudBaseUrl,
        token: useAppStore.getState().serverToken,
        fetch: cloudFetch,
        toast: showToast,
      });
      const field = fieldRef.current;
      if (!url || !field) return;
      field.focus();
      appendPlainText(field, fileMarkup(markupSafeName(file.name), markupSafeUrl(url)));
      storeDraft();
    },
    [fieldRef, storeDraft],
  );

  /** The field menu's "粘贴": clipboard text at the selection, else at the end. */
  const pasteFromClipboard = useCallback(async () => {
    let text: string;
    try {
      text = await navigator.clipboard.readText();
    } catch {
      return;
    }
    insertFromOutside(text);
  }, [insertFromOutside]);

  const copySelection = useCallback(async () => {
    const text = window.getSelection()?.toString() ?? '';
    if (text.trim() === '') return;
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      // a refused clipboard is ignored
    }
  }, []);

  return {
    channelId,
    isDm,
    empty,
    sending,
    candidates,
    popup,
    popupShown,
    filtered,
    choose,
    closePopup,
    onInput,
    onKeyDown,
    onPaste,
    onDrop,
    send,
    insertEmoji,
    uploadFile,
    pasteFromClipboard,
    copySelection,
  };
}
