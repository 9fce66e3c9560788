// The dialogs and lists the sidebar renders that other parts of the community client provide. Each
// stand-in (./placeholders) is replaced here when its part arrives; the props are the contract.
export {
  StructureDialogsPlaceholder as StructureDialogs,
  CommunitySettingsPlaceholder as CommunitySettingsDialog,
  ChannelSettingsPlaceholder as ChannelSettingsDialog,
  AddFriendPlaceholder as AddFriendDialog,
  ExportChatPlaceholder as ExportChatDialog,
  AddChannelMembersPlaceholder as AddChannelMembersDialog,
  DMChannelListPlaceholder as DMChannelList,
} from './placeholders';
export type {
  StructureDialogsProps,
  CommunitySettingsDialogProps,
  ChannelSettingsDialogProps,
  AddFriendDialogProps,
  ExportChatDialogProps,
  AddChannelMembersDialogProps,
  DMChannelListProps,
} from './placeholders';
