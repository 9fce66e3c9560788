// The dialogs and lists the sidebar renders; the props are the contract between them.
export type { CommunitySettingsDialogProps, ChannelSettingsDialogProps } from './settingsDialogProps';
export { AddChannelMembersDialog, ChannelSettingsDialog, CommunitySettingsDialog, ExportChatDialog } from './screens';
export { AddFriendDialog, type AddFriendDialogProps } from './friends/AddFriendDialog';
export { StructureDialogs, type StructureDialogsProps } from './structure/StructureDialogs';
export type { ExportChatDialogProps } from './export/ExportChatDialog';
export type { AddChannelMembersDialogProps } from './members/AddChannelMembersDialog';
export { DMChannelList, type DMChannelListProps } from './conversations/DMChannelList';
