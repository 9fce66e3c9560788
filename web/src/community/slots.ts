// The dialogs and lists the sidebar renders; the props are the contract between them.
export type { CommunitySettingsDialogProps, ChannelSettingsDialogProps } from './settingsDialogProps';
export { CommunitySettingsDialog } from './settings/CommunitySettingsDialog';
export { ChannelSettingsDialog } from './channelSettings/ChannelSettingsDialog';
export { AddFriendDialog, type AddFriendDialogProps } from './friends/AddFriendDialog';
export { StructureDialogs, type StructureDialogsProps } from './structure/StructureDialogs';
export { ExportChatDialog, type ExportChatDialogProps } from './export/ExportChatDialog';
export { AddChannelMembersDialog, type AddChannelMembersDialogProps } from './members/AddChannelMembersDialog';
export { DMChannelList, type DMChannelListProps } from './conversations/DMChannelList';
