// "发起群聊": pick friends and bots, optionally name the group, and create it.
import { AlertCircle, Loader2, Users } from 'lucide-react';
import { PeoplePicker } from '../people/PeoplePicker';
import { PickerDialog } from '../people/PickerDialog';
import { matchingFriends, selectionLabel } from '../people/pickOptions';
import { GROUP_NAME_MAX } from './groupName';
import type { CreateGroupState } from './useCreateGroup';

export function CreateGroupDialog({ state: g }: { state: CreateGroupState }) {
  if (!g.open) return null;
  return (
    <PickerDialog
      icon={<Users size={20} />}
      title="发起群聊"
      subtitle="选择好友和机器人，上限100人"
      onDismiss={g.reset}
      dismissable={!g.creating}
      footerLabel={selectionLabel(g.count)}
      testId="create-group"
      buttons={
        <>
          <button type="button" className="tdr-btn tdr-btn--ghost" disabled={g.creating} onClick={g.reset}>
            取消
          </button>
          <button
            type="button"
            className="tdr-btn tdr-btn--primary"
            data-testid="create-group-submit"
            disabled={g.count === 0 || g.creating}
            onClick={() => void g.create()}
          >
            {g.creating ? (
              <>
                <Loader2 size={15} className="picker-dialog__spin" />
                创建中...
              </>
            ) : (
              '创建'
            )}
          </button>
        </>
      }
    >
      <input
        className="picker-name"
        placeholder="群聊名称（可选）"
        maxLength={GROUP_NAME_MAX * 2}
        value={g.name}
        data-testid="create-group-name"
        onChange={(e) => g.setName(e.target.value)}
      />
      {g.loading ? (
        <div className="picker-dialog__loading">加载中...</div>
      ) : (
        <PeoplePicker
          tab={g.tab}
          onTab={g.setTab}
          friends={matchingFriends(g.friends, g.friendSearch)}
          botGroups={g.botGroups}
          friendSearch={g.friendSearch}
          botSearch={g.botSearch}
          onFriendSearch={g.setFriendSearch}
          onBotSearch={g.setBotSearch}
          selectedFriends={g.selectedFriends}
          selectedBots={g.selectedBots}
          onToggleFriend={g.toggleFriend}
          onToggleBot={g.toggleBot}
          friendListHeight={280}
          botListHeight={280}
        />
      )}
      {g.error ? (
        <div className="picker-dialog__error" role="alert">
          <AlertCircle size={16} />
          <span>{g.error}</span>
        </div>
      ) : null}
    </PickerDialog>
  );
}
