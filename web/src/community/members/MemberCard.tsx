// The card that opens at the pointer on a member of a channel's member list: who it is, and the
// member actions gated by the permission levels; a level or group picker opens beside it.
import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { Copy, LogOut, Shield, ShieldAlert, Tags, User, UserX, VolumeX, type LucideIcon } from 'lucide-react';
import { useEscapeLayer } from '../../frame';
import type { MemberEntry } from '../../store';
import { PERMISSION_LEVEL_LABELS } from '../levels';
import { GroupChoices, LevelChoices } from './ChoiceLists';
import type { MemberCardIcon } from './memberCardEntries';
import type { MemberCardFeedback } from './memberCardFeedback';
import { cardPlace, pickerPlace } from './placement';
import { useMemberCard } from './useMemberCard';
import './memberCard.css';

export interface MemberCardProps {
  x: number;
  y: number;
  member: MemberEntry;
  onClose: () => void;
  onFeedback: (feedback: MemberCardFeedback) => void;
  /** The channel whose member list opened the card; the open channel when absent. */
  channelId?: string;
}

const ICONS: Record<MemberCardIcon, LucideIcon> = {
  user: User,
  copy: Copy,
  shield: Shield,
  tags: Tags,
  userX: UserX,
  logOut: LogOut,
  mute: VolumeX,
};

export function MemberCard({ x, y, member, onClose, onFeedback, channelId }: MemberCardProps) {
  const card = useMemberCard({ member, channelId, onClose, onFeedback });
  const cardRef = useRef<HTMLDivElement>(null);
  const pickerRef = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    const onPress = (e: MouseEvent) => {
      const inside = [cardRef.current, pickerRef.current].some((el) => el && e.target instanceof Node && el.contains(e.target));
      if (!inside) close.current();
    };
    document.addEventListener('mousedown', onPress, true);
    return () => document.removeEventListener('mousedown', onPress, true);
  }, []);
  useEscapeLayer(onClose);

  const place = cardPlace(x, y);
  const initial = (Array.from(member.name)[0] ?? '?').toUpperCase();
  const label = PERMISSION_LEVEL_LABELS[card.target] ?? '';

  return createPortal(
    <>
      <div ref={cardRef} className="member-card" style={place} role="menu" aria-label={member.name} data-testid="member-card">
        <div className="member-card__head">
          <span className="member-card__avatar">{initial}</span>
          <span className="member-card__who">
            <span className="member-card__name">{member.name}</span>
            <span className="member-card__id">{member.id}</span>
          </span>
          {label ? <span className="member-card__level">{label}</span> : null}
        </div>
        {card.picker === 'none' ? (
          <div className="member-card__menu">
            {card.entries.map((entry) => {
              const Icon = ICONS[entry.icon];
              const denied = entry.needsRight && !entry.allowed && !entry.disabled;
              const tone = entry.disabled || denied ? ' is-muted' : entry.danger ? ' is-danger' : '';
              return (
                <div key={entry.action}>
                  {entry.dividerAbove ? <div className="member-card__divider" role="separator" /> : null}
                  <button
                    type="button"
                    role="menuitem"
                    className={`member-card__entry${tone}${denied ? ' is-denied' : ''}`}
                    disabled={entry.disabled || card.busy}
                    title={denied ? '权限不足' : undefined}
                    data-testid={`card-${entry.action}`}
                    data-state={entry.disabled ? 'disabled' : denied ? 'denied' : 'active'}
                    onClick={() => void card.choose(entry)}
                  >
                    <Icon size={15} />
                    <span className="member-card__label">{entry.label}</span>
                    {denied ? (
                      <span className="member-card__denied">
                        <ShieldAlert size={12} />
                        权限不足
                      </span>
                    ) : null}
                  </button>
                </div>
              );
            })}
          </div>
        ) : null}
      </div>
      {card.picker !== 'none' ? (
        <div
          ref={pickerRef}
          className={`member-picker member-picker--${card.picker}`}
          style={pickerPlace(place, card.picker === 'level' ? 240 : 260)}
          data-testid={card.picker === 'level' ? 'level-picker' : 'group-picker'}
        >
          <div className="member-picker__title">{card.picker === 'level' ? '选择权限级别' : '选择身份组'}</div>
          <div className="member-picker__hint">{card.picker === 'level' ? '只能设置低于自己权限的级别' : '每个成员只能拥有一个身份组'}</div>
          {card.picker === 'level' ? (
            <LevelChoices levels={card.levels} busy={card.busy} onPick={(l) => void card.chooseLevel(l)} />
          ) : (
            <GroupChoices
              groups={card.groups.groups}
              loading={card.groups.loading}
              currentId={member.identityGroupId}
              busy={card.busy}
              emptyText="暂无可用身份组"
              onPick={(g) => void card.chooseGroup(g)}
            />
          )}
          <button type="button" className="tdr-btn tdr-btn--ghost member-picker__cancel" onClick={card.backToMenu}>
            取消
          </button>
        </div>
      ) : null}
    </>,
    document.body,
  );
}
