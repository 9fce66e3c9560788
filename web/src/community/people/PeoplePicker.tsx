// The two tabs of a picker of people: the user's friends and their bots by device. Rows of people
// already in the conversation are dimmed and inert; the others toggle their selection.
import { Check, Monitor, Search } from 'lucide-react';
import { PersonAvatar } from './PersonAvatar';
import { matchingBotGroups, type DeviceBotGroup, type FriendOption } from './pickOptions';
import './picker.css';

export type PickerTab = 'friends' | 'bots';

export interface PeoplePickerProps {
  tab: PickerTab;
  onTab: (tab: PickerTab) => void;
  /** The friends to list, already filtered and ordered. */
  friends: readonly FriendOption[];
  botGroups: readonly DeviceBotGroup[];
  friendSearch: string;
  botSearch: string;
  onFriendSearch: (text: string) => void;
  onBotSearch: (text: string) => void;
  selectedFriends: ReadonlySet<string>;
  selectedBots: ReadonlySet<string>;
  existingFriends?: ReadonlySet<string>;
  existingBots?: ReadonlySet<string>;
  onToggleFriend: (id: string) => void;
  onToggleBot: (id: string) => void;
  friendListHeight: number;
  botListHeight: number;
}

function PickRow(p: { id: string; name: string; avatar?: string; selected: boolean; existing: boolean; onToggle: () => void; testId: string }) {
  return (
    <button
      type="button"
      className={`picker-row${p.selected ? ' is-selected' : ''}${p.existing ? ' is-existing' : ''}`}
      data-testid={p.testId}
      aria-pressed={p.selected}
      aria-disabled={p.existing}
      title={p.existing ? '已在会话中' : undefined}
      onClick={p.existing ? undefined : p.onToggle}
    >
      <PersonAvatar avatar={p.avatar} name={p.name} size={32} />
      <span className="picker-row__name">{p.name}</span>
      {p.existing ? (
        <span className="picker-row__dot" aria-label="已是成员" />
      ) : (
        <span className={`picker-row__check${p.selected ? ' is-on' : ''}`}>{p.selected ? <Check size={14} strokeWidth={3} /> : null}</span>
      )}
    </button>
  );
}

function SearchField({ value, onChange, placeholder, testId }: { value: string; onChange: (v: string) => void; placeholder: string; testId: string }) {
  return (
    <label className="picker-search">
      <Search size={15} />
      <input value={value} placeholder={placeholder} data-testid={testId} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export function PeoplePicker(p: PeoplePickerProps) {
  const none = new Set<string>();
  const existingFriends = p.existingFriends ?? none;
  const existingBots = p.existingBots ?? none;
  const groups = matchingBotGroups(p.botGroups, p.botSearch);
  return (
    <div className="picker">
      <div className="picker-tabs" role="tablist">
        {(
          [
            ['friends', '我的好友'],
            ['bots', '我的机器人'],
          ] as const
        ).map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={p.tab === key}
            className={`picker-tab${p.tab === key ? ' is-on' : ''}`}
            data-testid={`picker-tab-${key}`}
            onClick={() => p.onTab(key)}
          >
            {label}
          </button>
        ))}
      </div>
      {p.tab === 'friends' ? (
        <>
          <SearchField value={p.friendSearch} onChange={p.onFriendSearch} placeholder="搜索好友..." testId="picker-friend-search" />
          <div className="picker-list tdr-scroll" style={{ maxHeight: p.friendListHeight }}>
            {p.friends.length === 0 ? (
              <div className="picker-empty">{p.friendSearch ? '未找到匹配的好友' : '暂无好友'}</div>
            ) : (
              p.friends.map((f) => (
                <PickRow
                  key={f.userId}
                  id={f.userId}
                  name={f.username}
                  avatar={f.avatar}
                  selected={p.selectedFriends.has(f.userId)}
                  existing={existingFriends.has(f.userId)}
                  onToggle={() => p.onToggleFriend(f.userId)}
                  testId={`pick-friend-${f.userId}`}
                />
              ))
            )}
          </div>
        </>
      ) : (
        <>
          <SearchField value={p.botSearch} onChange={p.onBotSearch} placeholder="搜索机器人..." testId="picker-bot-search" />
          <div className="picker-list tdr-scroll" style={{ maxHeight: p.botListHeight }}>
            {groups.length === 0 ? (
              <div className="picker-empty">{p.botSearch ? '未找到匹配的机器人' : '暂无机器人'}</div>
            ) : (
              groups.map((g) => (
                <section key={g.deviceId} className="picker-device">
                  <header className="picker-device__head">
                    <Monitor size={14} />
                    <span className="picker-device__name">{g.deviceName}</span>
                    {g.isLocal ? <span className="picker-device__tag">本机</span> : null}
                    <span className={`picker-device__status${g.machineStatus === 'online' ? ' is-online' : ''}`}>
                      {g.machineStatus === 'online' ? '● 在线' : '○ 离线'}
                    </span>
                  </header>
                  {g.bots.map((b) => (
                    <PickRow
                      key={b.bot_id}
                      id={b.bot_id}
                      name={b.name}
                      avatar={b.avatar}
                      selected={p.selectedBots.has(b.bot_id)}
                      existing={existingBots.has(b.bot_id)}
                      onToggle={() => p.onToggleBot(b.bot_id)}
                      testId={`pick-bot-${b.bot_id}`}
                    />
                  ))}
                </section>
              ))
            )}
          </div>
        </>
      )}
    </div>
  );
}
