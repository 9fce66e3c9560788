// The emoji panel: five headed groups in a grid; a transparent layer behind it shuts it.
import { EMOJI_CATEGORIES } from './emojiCategories';

export interface EmojiPickerProps {
  onPick: (emoji: string) => void;
  onClose: () => void;
}

export function EmojiPicker({ onPick, onClose }: EmojiPickerProps) {
  return (
    <>
      <div className="emoji-catcher" onClick={onClose} />
      <div className="emoji-panel tdr-scroll" data-testid="emoji-panel">
        {EMOJI_CATEGORIES.map((c) => (
          <section key={c.name}>
            <h3 className="emoji-panel__heading">{c.name}</h3>
            <div className="emoji-panel__grid">
              {c.emojis.map((e, i) => (
                <button key={i} type="button" className="emoji-panel__emoji" title={e} onMouseDown={(ev) => ev.preventDefault()} onClick={() => onPick(e)}>
                  {e}
                </button>
              ))}
            </div>
          </section>
        ))}
      </div>
    </>
  );
}
