// The dialogs and lists the sidebar renders that other parts of the community client provide. Each
// stand-in (./placeholders) is replaced here when its part arrives; the props are the contract.
export {
  StructureDialogsPlaceholder as StructureDialogs,
  CommunitySettingsPlaceholder as CommunitySettingsDialog,
  ChannelSettingsPlaceholder as ChannelSettingsDialog,
  AddFriendPlaceholder as AddFriendDialog,
} from './placeholders';
export type {
  StructureDialogsProps,
  CommunitySettingsDialogProps,
  ChannelSettingsDialogProps,
  AddFriendDialogProps,
} from './placeholders';
export { ExportChatDialog, type ExportChatDialogProps } from './export/ExportChatDialog';
export { AddChannelMembersDialog, type AddChannelMembersDialogProps } from './members/AddChannelMembersDialog';
export { DMChannelList, type DMChannelListProps } from './conversations/DMChannelList';
