// "添加成员": adds some of the user's friends and bots to a community channel or a group chat. People
// already in it are listed first, dimmed, and cannot be chosen.
import { UserPlus } from 'lucide-react';
import { PeoplePicker } from '../people/PeoplePicker';
import { PickerDialog } from '../people/PickerDialog';
import { membersFirst, selectionLabel } from '../people/pickOptions';
import { useAddChannelMembers } from './useAddChannelMembers';

export interface AddChannelMembersDialogProps {
  isOpen: boolean;
  channelId: string;
  channelName: string;
  onClose: () => void;
  onSuccess?: () => void;
}

export function AddChannelMembersDialog({ isOpen, channelId, channelName, onClose, onSuccess }: AddChannelMembersDialogProps) {
  const m = useAddChannelMembers(isOpen, channelId, onClose, onSuccess);
  if (!isOpen) return null;
  return (
    <PickerDialog
      icon={<UserPlus size={20} />}
      title="添加成员"
      subtitle={`#${channelName}`}
      onDismiss={onClose}
      footerLabel={selectionLabel(m.count)}
      testId="add-members"
      buttons={
        <>
          <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
            取消
          </button>
          <button
            type="button"
            className="tdr-btn tdr-btn--primary"
            data-testid="add-members-submit"
            disabled={m.count === 0 || m.adding}
            onClick={() => void m.confirm()}
          >
            确定
          </button>
        </>
      }
    >
      {m.loading ? (
        <div className="picker-dialog__loading">加载中...</div>
      ) : (
        <PeoplePicker
          tab={m.tab}
          onTab={m.setTab}
          friends={membersFirst(m.friends, m.friendSearch, m.existingFriends)}
          botGroups={m.botGroups}
          friendSearch={m.friendSearch}
          botSearch={m.botSearch}
          onFriendSearch={m.setFriendSearch}
          onBotSearch={m.setBotSearch}
          selectedFriends={m.selectedFriends}
          selectedBots={m.selectedBots}
          existingFriends={m.existingFriends}
          existingBots={m.existingBots}
          onToggleFriend={m.toggleFriend}
          onToggleBot={m.toggleBot}
          friendListHeight={320}
          botListHeight={340}
        />
      )}
    </PickerDialog>
  );
}
