// The composer of the open conversation: thinking row, quote, mention popup, the field with its
// emoji, file and send buttons, and the field's own menu.
import { useRef, useState } from 'react';
import { Clipboard, Copy, CornerDownLeft, FolderOpen, Smile } from 'lucide-react';
import { ContextMenu, ContextMenuItem } from '../../frame';
import { onRightClick } from '../../shared';
import { useAppStore } from '../../store';
import { ThinkingRow } from '../thinking/ThinkingRow';
import { EmojiPicker } from './EmojiPicker';
import { MentionPopup } from './MentionPopup';
import { QuoteBar } from './QuoteBar';
import { useComposer } from './useComposer';
import { useFilePicker } from './useFilePicker';
import './composer.css';

export function MessageInput() {
  const fieldRef = useRef<HTMLDivElement>(null);
  const c = useComposer(fieldRef);
  const quoted = useAppStore((s) => s.quotedMessage);
  const clearQuote = useAppStore((s) => s.clearQuotedMessage);
  const [emojiOpen, setEmojiOpen] = useState(false);
  const [menu, setMenu] = useState<{ x: number; y: number; hasSelection: boolean } | null>(null);
  const filePicker = useFilePicker(c.uploadFile);

  if (!c.channelId) return null;

  return (
    <div className="composer" data-testid="composer">
      <ThinkingRow channelId={c.channelId} />
      {quoted ? <QuoteBar message={quoted} onClose={clearQuote} /> : null}
      <div className="composer__box-wrap">
        {c.popupShown ? <MentionPopup entries={c.filtered} selected={c.popup.index} onChoose={c.choose} /> : null}
        <div className="composer__box">
          <div
            ref={fieldRef}
            className={`composer__field tdr-scroll${c.empty ? ' is-empty' : ''}`}
            contentEditable
            suppressContentEditableWarning
            role="textbox"
            aria-multiline="true"
            aria-label="发送信息"
            data-placeholder="发送信息 · Shift+Enter 换行"
            data-testid="composer-field"
            spellCheck={false}
            onInput={c.onInput}
            onKeyDown={c.onKeyDown}
            onPaste={c.onPaste}
            onDrop={c.onDrop}
            onContextMenu={onRightClick((e) =>
              setMenu({ x: e.clientX, y: e.clientY, hasSelection: (window.getSelection()?.toString() ?? '').trim() !== '' }),
            )}
          />
          <div className="composer__tools">
            <div className="composer__tool-row">
              <button type="button" className="tdr-icon-btn" title="表情" aria-label="表情" data-testid="emoji-button" onClick={() => setEmojiOpen((o) => !o)}>
                <Smile size={18} />
              </button>
              <input
                ref={filePicker.inputRef}
                type="file"
                hidden
                tabIndex={-1}
                data-testid="file-input"
                onChange={filePicker.onChange}
              />
              <button type="button" className="tdr-icon-btn" title="发送文件" aria-label="发送文件" data-testid="file-button" onClick={filePicker.open}>
                <FolderOpen size={18} />
              </button>
            </div>
            <button
              type="button"
              className="composer__send"
              title="发送"
              aria-label="发送"
              data-testid="send-button"
              disabled={c.sending}
              onClick={() => void c.send()}
            >
              <CornerDownLeft size={18} />
            </button>
          </div>
        </div>
        {emojiOpen ? <EmojiPicker onPick={c.insertEmoji} onClose={() => setEmojiOpen(false)} /> : null}
      </div>
      {menu ? (
        <ContextMenu x={menu.x} y={menu.y} onClose={() => setMenu(null)}>
          <ContextMenuItem
            onClick={() => {
              setMenu(null);
              void c.pasteFromClipboard();
            }}
          >
            <Clipboard size={16} />
            粘贴
          </ContextMenuItem>
          {menu.hasSelection ? (
            <ContextMenuItem
              onClick={() => {
                setMenu(null);
                void c.copySelection();
              }}
            >
              <Copy size={16} />
              复制选中内容
            </ContextMenuItem>
          ) : null}
        </ContextMenu>
      ) : null}
    </div>
  );
}
