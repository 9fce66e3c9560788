// The friends page's state: both lists (loaded when the page shows and when the user changes), the
// tab, the search, the selections and the open menu.
import { useEffect, useState } from 'react';
import { copyText } from '../useSidebarActions';
import { block, loadFriendsAndBlocked, messageFriend, unblock, unfriend } from './friendActions';
import { matchesPerson, type BlockedEntry, type FriendEntry } from './friendEntries';

export type FriendsTab = 'friends' | 'blocked';

export type FriendsMenu =
  | { x: number; y: number; kind: 'friend'; person: FriendEntry }
  | { x: number; y: number; kind: 'blocked'; person: BlockedEntry };

export function useFriendsPage(userId: string) {
  const [friends, setFriends] = useState<FriendEntry[]>([]);
  const [blocked, setBlocked] = useState<BlockedEntry[]>([]);
  const [selectedFriend, setSelectedFriend] = useState<string | null>(null);
  const [selectedBlocked, setSelectedBlocked] = useState<string | null>(null);
  const [tab, setTabRaw] = useState<FriendsTab>('friends');
  const [search, setSearch] = useState('');
  const [loading, setLoading] = useState(false);
  const [addOpen, setAddOpen] = useState(false);
  const [menu, setMenu] = useState<FriendsMenu | null>(null);

  useEffect(() => {
    if (!userId) return;
    let live = true;
    setLoading(true);
    loadFriendsAndBlocked(userId)
      .then((lists) => {
        if (!live) return;
        setFriends(lists.friends);
        setBlocked(lists.blocked);
      })
      .catch((e) => console.error('Failed to load friends:', e))
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [userId]);

  const setTab = (next: FriendsTab) => {
    setTabRaw(next);
    if (next === 'friends') setSelectedBlocked(null);
    else setSelectedFriend(null);
  };

  const dropFriend = (f: FriendEntry) => {
    setFriends((list) => list.filter((x) => x !== f));
    setSelectedFriend((id) => (id === f.id ? null : id));
  };

  const actions = {
    message: (f: FriendEntry) => void messageFriend(f),
    unfriend: async (f: FriendEntry) => {
      if (await unfriend(userId, f)) dropFriend(f);
    },
    block: async (f: FriendEntry) => {
      if (!(await block(userId, f))) return;
      dropFriend(f);
      setBlocked((list) => [...list, { id: f.userId, username: f.username, avatar: f.avatar, isOnline: false }]);
    },
    unblock: async (b: BlockedEntry) => {
      if (!(await unblock(userId, b))) return;
      setBlocked((list) => list.filter((x) => x !== b));
      setSelectedBlocked((id) => (id === b.id ? null : id));
    },
    copyId: (id: string) => void copyText(id),
  };

  return {
    friends,
    blocked,
    shownFriends: friends.filter((f) => matchesPerson(f, search)),
    shownBlocked: blocked.filter((b) => matchesPerson(b, search)),
    selectedFriend,
    setSelectedFriend,
    selectedBlocked,
    setSelectedBlocked,
    tab,
    setTab,
    search,
    setSearch,
    loading,
    addOpen,
    setAddOpen,
    menu,
    setMenu,
    actions,
  };
}
