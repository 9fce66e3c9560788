// The list of members to mention, above the field: filtered by what follows "@".
import { candidateLabels, type MentionCandidate } from './mentionCandidates';

export interface MentionPopupProps {
  entries: MentionCandidate[];
  selected: number;
  onChoose: (member: MentionCandidate) => void;
}

export function MentionPopup({ entries, selected, onChoose }: MentionPopupProps) {
  const labels = candidateLabels(entries);
  return (
    <div className="mention-popup tdr-scroll" role="listbox" data-mention-popup data-testid="mention-popup">
      {entries.length === 0 ? <div className="mention-popup__none">无匹配成员</div> : null}
      {entries.map((m, i) => (
        <div
          key={m.id}
          role="option"
          aria-selected={i === selected}
          className={`mention-popup__item${i === selected ? ' is-selected' : ''}`}
          data-testid={`mention-option-${m.id}`}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => onChoose(m)}
        >
          <span className="mention-popup__avatar">{(Array.from(m.name)[0] ?? '?').toUpperCase()}</span>
          <span className="mention-popup__name">{labels[i]}</span>
          <span className={`mention-popup__kind${m.memberType === 'bot' ? ' is-bot' : ''}`}>{m.memberType === 'bot' ? '🤖' : '👤'}</span>
        </div>
      ))}
    </div>
  );
}
