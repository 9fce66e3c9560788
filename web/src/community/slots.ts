// The dialogs and lists the sidebar renders that other parts of the community client provide. Each
// stand-in (./placeholders) is replaced here when its part arrives; the props are the contract.
export {
  CommunitySettingsPlaceholder as CommunitySettingsDialog,
  ChannelSettingsPlaceholder as ChannelSettingsDialog,
} from './placeholders';
export type {
  CommunitySettingsDialogProps,
  ChannelSettingsDialogProps,
} from './placeholders';
export { AddFriendDialog, type AddFriendDialogProps } from './friends/AddFriendDialog';
export { StructureDialogs, type StructureDialogsProps } from './structure/StructureDialogs';
export { ExportChatDialog, type ExportChatDialogProps } from './export/ExportChatDialog';
export { AddChannelMembersDialog, type AddChannelMembersDialogProps } from './members/AddChannelMembersDialog';
export { DMChannelList, type DMChannelListProps } from './conversations/DMChannelList';
