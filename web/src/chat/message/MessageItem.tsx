// One message of the list: avatar, header (name, time, state), text with mentions, files. Cloud text
// is only ever rendered as text.
import { memo, useMemo, useState, type MouseEvent } from 'react';
import { Reply } from 'lucide-react';
import { isSystemSender } from '../../cloud';
import { useAppStore, type MemberEntry, type ServerMessage } from '../../store';
import { FileBlock } from './FileBlock';
import { stripFileMarkup } from './fileMarkup';
import { formatMessageTime } from './formatTime';
import { LetterAvatar } from './LetterAvatar';
import { spansOnStrippedText } from './mentionPieces';
import { renderMentions } from './renderMentions';
import './message.css';
import { httpUrl, toAbsoluteUrl } from './urls';

export interface MessageItemProps {
  message: ServerMessage;
  avatarUrl?: string | null;
  members: readonly Pick<MemberEntry, 'id' | 'name'>[];
  onContextMenu: (event: MouseEvent, message: ServerMessage) => void;
  onImageClick: (url: string, name: string) => void;
}

export const isBotMessage = (m: Pick<ServerMessage, 'isBot' | 'senderType'>): boolean =>
  Boolean(m.isBot) || m.senderType === 'bot';

function Avatar({ url, name }: { url?: string | null; name: string }) {
  const src = url ? httpUrl(url.startsWith('http') ? url : toAbsoluteUrl(url)) : null;
  return src ? <img className="message-avatar" src={src} alt={name} draggable={false} /> : <LetterAvatar name={name} />;
}

function MessageItemView({ message, avatarUrl, members, onContextMenu, onImageClick }: MessageItemProps) {
  const parsed = useMemo(() => stripFileMarkup(message.content), [message.content]);
  const spans = useMemo(() => spansOnStrippedText(message.mentions, parsed.map), [message.mentions, parsed.map]);
  // The reply button exists only under the pointer: a list of hundreds of rows draws no icons it hides.
  const [hovered, setHovered] = useState(false);

  if (isSystemSender(message.senderId)) {
    return (
      <div className="message-system" data-message-id={message.id}>
        <span>💬 {message.content}</span>
      </div>
    );
  }

  const bot = isBotMessage(message);
  const failed = message.status === 'failed';
  const classes = ['message'];
  if (message.status === 'pending') classes.push('is-pending');
  if (failed) classes.push('is-failed');
  if (message.isPinned) classes.push('is-pinned');

  return (
    <div
      className={classes.join(' ')}
      data-message-id={message.id}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onContextMenu={(e) => {
        e.preventDefault();
        onContextMenu(e, message);
      }}
    >
      <Avatar url={avatarUrl} name={message.senderName || message.senderId} />
      <div className="message__main">
        {message.quotedId ? (
          <div className="message__quote">
            <Reply size={12} aria-hidden />
            回复的消息内容...
          </div>
        ) : null}
        <div className="message__header">
          {message.isPinned ? <span aria-label="已标记">📌</span> : null}
          <span className={`message__name${bot ? ' is-bot' : ''}`}>{message.senderName}</span>
          <span className="message__time">{formatMessageTime(message.timestamp)}</span>
          {message.status === 'pending' ? <span className="message__state">发送中...</span> : null}
          {failed ? (
            <span className="message__state is-failed" title={message.error}>
              ❌ 发送失败
            </span>
          ) : null}
        </div>
        {parsed.text ? (
          <div className="message__body">{renderMentions(parsed.text, members, message.mentionedIds, spans)}</div>
        ) : null}
        {parsed.files.map((file, i) => (
          <FileBlock key={i} file={file} onImageClick={onImageClick} />
        ))}
      </div>
      {hovered ? (
        <button
          type="button"
          className="message__reply"
          title="回复"
          aria-label="回复"
          onClick={() => useAppStore.getState().setQuotedMessage(message)}
        >
          <Reply size={16} />
        </button>
      ) : null}
    </div>
  );
}

export const MessageItem = memo(MessageItemView);
