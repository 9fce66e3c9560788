// The frameless window's own title bar: app avatar, level badge, window buttons. The bar is a drag region.
import { dragRegion } from '../native';
import { LEVEL_TITLE_EMOJIS, useAppStore, type LevelTitle } from '../store';
import { titleBarBackground } from './titleBarStyle';
import { useLevelBadge } from './useLevelBadge';
import { WindowControls } from './WindowControls';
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
      <WindowControls className="title-bar__buttons" />
    </div>
  );
}

export default TitleBar;
