// In a one-to-one direct message: the other party's profile instead of a member list.
import { Bot } from 'lucide-react';
import { absoluteAvatarUrl } from '../../frame';
import { useAppStore } from '../../store';
import { isBot } from './memberEntries';
import { STATUS_DOT_COLORS } from './MemberRow';

const STATUS_WORDS: Record<string, string> = { online: '在线', busy: '忙碌', idle: '离开', invisible: '隐身' };

export function DmProfilePanel({ className }: { className?: string }) {
  const members = useAppStore((s) => s.members);
  const channelId = useAppStore((s) => s.currentChannelId);
  const dmChannels = useAppStore((s) => s.dmChannels);
  const userId = useAppStore((s) => (s.serverUser ? String(s.serverUser.id) : null));
  const entry = dmChannels.find((d) => d.id === channelId);
  const party = members.find((m) => m.id !== userId) ?? members[0];
  if (!party && !entry) {
    return (
      <aside className={`member-column ${className ?? ''}`} data-testid="member-list">
        <div className="member-column__empty">加载中...</div>
      </aside>
    );
  }
  const bot = party ? isBot(party) : false;
  const status = party?.status ?? 'offline';
  const avatar = party?.avatar || entry?.avatar;
  const name = party?.name || entry?.friendName || '未知';
  return (
    <aside className={`member-column dm-profile ${className ?? ''}`} data-testid="member-list">
      <h2 className="dm-profile__title">资料卡</h2>
      <span className="dm-profile__avatar">
        {avatar ? <img src={absoluteAvatarUrl(avatar)} alt="" draggable={false} /> : bot ? <Bot size={44} /> : (Array.from(name)[0] ?? '?').toUpperCase()}
        <span className="dm-profile__dot" style={{ background: status === 'offline' ? '#4e5058' : STATUS_DOT_COLORS[status] }} />
      </span>
      <div className="dm-profile__name">{name}</div>
      <span className={`dm-profile__badge${bot ? ' is-bot' : ''}`}>{bot ? '机器人' : '用户'}</span>
      <div className="dm-profile__status">{STATUS_WORDS[status] ?? '离线'}</div>
      <hr className="dm-profile__rule" />
      <dl className="dm-profile__facts">
        <dt>用户 ID</dt>
        <dd>{party?.id ?? entry?.friendId}</dd>
        <dt>类型</dt>
        <dd>{bot ? 'AI 机器人' : '普通用户'}</dd>
        {bot && party?.deviceName ? (
          <>
            <dt>所在电脑</dt>
            <dd>{party.deviceName}</dd>
          </>
        ) : null}
      </dl>
    </aside>
  );
}
