// The frameless window's own title bar: app avatar, level badge, window buttons. The bar is a drag region.
import { Minus, Square, X } from 'lucide-react';
import { dragRegion } from '../native';
import { LEVEL_TITLE_EMOJIS, useAppStore, type LevelTitle } from '../store';
import { titleBarBackground } from './titleBarStyle';
import { useLevelBadge } from './useLevelBadge';
import { closeWindow, minimizeWindow, toggleMaximizeWindow } from './windowButtons';
import './TitleBar.css';

export const APP_AVATAR_SRC = './tidaroavatar.png';

export function TitleBar() {
  const badge = useLevelBadge();
  const titleBarColor = useAppStore((s) => s.titleBarColor);
  const emoji = badge ? (LEVEL_TITLE_EMOJIS[badge.title as LevelTitle] ?? '') : '';

  return (
    <div
      className="title-bar"
      data-testid="title-bar"
      {...dragRegion}
      style={{ background: titleBarBackground(badge, titleBarColor) }}
    >
      <img className="title-bar__avatar" src={APP_AVATAR_SRC} alt="汐朵" width={28} height={28} draggable={false} />
      {badge ? (
        <div className="title-bar__badge">
          <span className="title-bar__level">
            {`汐朵 · LV${badge.level} · ${badge.title} ${emoji}`}
          </span>
          <span className="title-bar__exp">{`${badge.exp}/${badge.nextExp}`}</span>
        </div>
      ) : null}
      <div className="title-bar__spacer" />
      <div className="title-bar__buttons">
        <button type="button" className="title-bar__btn" title="最小化" aria-label="最小化" onClick={minimizeWindow}>
          <Minus size={16} />
        </button>
        <button type="button" className="title-bar__btn" title="最大化" aria-label="最大化" onClick={toggleMaximizeWindow}>
          <Square size={13} />
        </button>
        <button
          type="button"
          className="title-bar__btn title-bar__btn--close"
          title="关闭"
          aria-label="关闭"
          onClick={() => void closeWindow()}
        >
          <X size={16} />
        </button>
      </div>
    </div>
  );
}

export default TitleBar;
