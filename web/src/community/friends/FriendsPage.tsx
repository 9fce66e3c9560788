// "我的好友": the user's friends and blacklist as two tabs of cards, with a search filter, a menu per
// person and the add-friend dialog.
import { Ban, Copy, Loader2, MessageCircle, Search, UserPlus, UserX, Users } from 'lucide-react';
import type { ReactNode } from 'react';
import { ContextMenu, ContextMenuItem } from '../../frame';
import { AddFriendDialog } from './AddFriendDialog';
import { PersonCard } from './PersonCard';
import { useFriendsPage, type FriendsMenu } from './useFriendsPage';
import './friends.css';

function Empty({ icon, text }: { icon: ReactNode; text: string }) {
  return (
    <div className="friends-page__empty">
      {icon}
      <span>{text}</span>
    </div>
  );
}

function Item({ icon, label, onClick, danger }: { icon: ReactNode; label: string; onClick: () => void; danger?: boolean }) {
  return (
    <ContextMenuItem onClick={onClick} danger={danger}>
      {icon}
      <span>{label}</span>
    </ContextMenuItem>
  );
}

function PersonMenu({ menu, page }: { menu: FriendsMenu; page: ReturnType<typeof useFriendsPage> }) {
  const { actions } = page;
  const run = (fn: () => void) => () => {
    page.setMenu(null);
    fn();
  };
  return (
    <ContextMenu x={menu.x} y={menu.y} onClose={() => page.setMenu(null)}>
      <div className="sidebar-menu" data-testid="friends-menu">
        {menu.kind === 'friend' ? (
          <>
            <Item icon={<MessageCircle size={16} />} label="发送私信" onClick={run(() => actions.message(menu.person))} />
            <Item icon={<UserX size={16} />} label="解除好友" danger onClick={run(() => void actions.unfriend(menu.person))} />
            <Item icon={<Ban size={16} />} label="拉黑" danger onClick={run(() => void actions.block(menu.person))} />
            <Item icon={<Copy size={16} />} label="复制ID" onClick={run(() => actions.copyId(menu.person.userId || menu.person.id))} />
          </>
        ) : (
          <>
            <Item icon={<Ban size={16} />} label="取消拉黑" onClick={run(() => void actions.unblock(menu.person))} />
            <Item icon={<Copy size={16} />} label="复制ID" onClick={run(() => actions.copyId(menu.person.id))} />
          </>
        )}
      </div>
    </ContextMenu>
  );
}

export function FriendsPage({ userId }: { userId: string }) {
  const page = useFriendsPage(userId);
  const friendCount = page.friends.length;
  const blockedCount = page.blocked.length;
  let list: ReactNode;
  if (page.loading) {
    list = (
      <div className="friends-page__empty">
        <Loader2 size={28} className="add-friend__spin" />
      </div>
    );
  } else if (page.tab === 'friends') {
    list =
      page.shownFriends.length === 0 ? (
        <Empty icon={<Users size={40} />} text={page.search ? '未找到匹配的好友' : '暂无好友，点击上方按钮添加'} />
      ) : (
        <div className="friends-page__grid">
          {page.shownFriends.map((f) => (
            <PersonCard
              key={f.id}
              id={f.userId || f.id}
              name={f.username}
              avatar={f.avatar}
              online={f.isOnline}
              selected={page.selectedFriend === f.id}
              onSelect={() => page.setSelectedFriend(f.id)}
              onMenu={(e) => page.setMenu({ x: e.clientX, y: e.clientY, kind: 'friend', person: f })}
            />
          ))}
        </div>
      );
  } else {
    list =
      page.shownBlocked.length === 0 ? (
        <Empty icon={<Ban size={40} />} text={page.search ? '未找到匹配的用户' : '黑名单为空'} />
      ) : (
        <div className="friends-page__grid">
          {page.shownBlocked.map((b) => (
            <PersonCard
              key={b.id}
              id={b.id}
              name={b.username}
              avatar={b.avatar}
              online={false}
              blocked
              selected={page.selectedBlocked === b.id}
              onSelect={() => page.setSelectedBlocked(b.id)}
              onMenu={(e) => page.setMenu({ x: e.clientX, y: e.clientY, kind: 'blocked', person: b })}
            />
          ))}
        </div>
      );
  }
  return (
    <div className="friends-page" data-testid="friends-page">
      <header className="friends-page__head">
        <Users size={20} />
        <h3 className="friends-page__title">
          我的好友{friendCount > 0 ? <span className="friends-page__count">({friendCount})</span> : null}
        </h3>
        <button type="button" className="tdr-btn tdr-btn--primary" data-testid="friends-add" onClick={() => page.setAddOpen(true)}>
          <UserPlus size={15} />
          添加好友
        </button>
      </header>
      <div className="friends-page__tabs" role="tablist">
        <button type="button" role="tab" aria-selected={page.tab === 'friends'} className={`friends-page__tab${page.tab === 'friends' ? ' is-on' : ''}`} onClick={() => page.setTab('friends')}>
          好友 {friendCount > 0 ? `· ${friendCount}` : ''}
        </button>
        <button type="button" role="tab" aria-selected={page.tab === 'blocked'} data-testid="friends-tab-blocked" className={`friends-page__tab${page.tab === 'blocked' ? ' is-on' : ''}`} onClick={() => page.setTab('blocked')}>
          黑名单 {blockedCount > 0 ? `· ${blockedCount}` : ''}
        </button>
      </div>
      <label className="add-friend__search friends-page__search">
        <Search size={16} />
        <input value={page.search} placeholder="搜索好友..." data-testid="friends-search" onChange={(e) => page.setSearch(e.target.value)} />
      </label>
      <div className="friends-page__list tdr-scroll">{list}</div>
      {page.menu ? <PersonMenu menu={page.menu} page={page} /> : null}
      <AddFriendDialog isOpen={page.addOpen} onClose={() => page.setAddOpen(false)} />
    </div>
  );
}
