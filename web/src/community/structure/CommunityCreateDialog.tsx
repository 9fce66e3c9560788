// "创建或者加入": create a community (name and picture) or join one by invite code.
import { ModalShell, TeamAvatarPicker, absoluteAvatarUrl } from '../../frame';
import type { CreateCommunityState } from './useCreateCommunity';
import './structure.css';

function AvatarTile({ c }: { c: CreateCommunityState }) {
  const letter = Array.from(c.name.trim())[0]?.toUpperCase() ?? '+';
  return (
    <button
      type="button"
      className="community-avatar-tile"
      data-testid="community-avatar-tile"
      onClick={() => {
        console.log('[DEBUG] Avatar clicked, communityMode:', c.face);
        c.setPickerOpen(true);
      }}
    >
      {c.avatar ? <img src={absoluteAvatarUrl(c.avatar)} alt="" draggable={false} /> : letter}
      <span className="community-avatar-tile__hover">
        <span>更换</span>
        <span>头像</span>
      </span>
    </button>
  );
}

export function CommunityCreateDialog({ open, c }: { open: boolean; c: CreateCommunityState }) {
  return (
    <>
      <ModalShell isOpen={open} onClose={c.close} size="sm">
        <div className="community-create" data-testid="community-create">
          <h2 className="community-create__heading">创建或者加入</h2>
          <p className="community-create__lead">开始吧~</p>
          {c.face === 'none' ? (
            <>
              <button type="button" className="tdr-btn tdr-btn--primary community-create__wide" data-testid="community-start-create" onClick={c.startCreate}>
                创建社区或团队
              </button>
              <span className="community-create__hint">如你有邀请码,也可以加入</span>
              <button type="button" className="tdr-btn tdr-btn--ghost community-create__wide" onClick={c.startJoin}>
                加入社区或团队
              </button>
            </>
          ) : null}
          {c.face === 'create' ? (
            <>
              <AvatarTile c={c} />
              <input
                autoFocus
                className="structure__input"
                placeholder="输入新团队/社区名称"
                value={c.name}
                data-testid="community-name"
                onChange={(e) => c.setName(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') void c.create();
                }}
              />
              <div className="community-create__row">
                <button type="button" className="tdr-btn tdr-btn--ghost" onClick={c.back}>
                  返回
                </button>
                <button
                  type="button"
                  className="tdr-btn tdr-btn--primary"
                  data-testid="community-create-submit"
                  disabled={!c.name.trim() || c.busy}
                  onClick={() => void c.create()}
                >
                  {c.busy ? '创建中...' : '创建'}
                </button>
              </div>
            </>
          ) : null}
          {c.face === 'join' ? (
            <>
              <input
                autoFocus
                className="structure__input"
                placeholder="输入邀请码"
                value={c.code}
                onChange={(e) => c.setCode(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') c.join();
                }}
              />
              <div className="community-create__row">
                <button type="button" className="tdr-btn tdr-btn--ghost" onClick={c.back}>
                  取消
                </button>
                <button type="button" className="tdr-btn tdr-btn--primary" disabled={!c.code.trim() || c.busy} onClick={c.join}>
                  {c.busy ? '加入中...' : '加入'}
                </button>
              </div>
            </>
          ) : null}
          {c.error ? (
            <p className="community-create__error" role="alert">
              {c.error}
            </p>
          ) : null}
        </div>
      </ModalShell>
      <TeamAvatarPicker
        isOpen={open && c.pickerOpen}
        currentAvatar={c.avatar}
        onClose={() => c.setPickerOpen(false)}
        onSelect={(url) => {
          c.setAvatar(url);
          c.setPickerOpen(false);
        }}
      />
    </>
  );
}
