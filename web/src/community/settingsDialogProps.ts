// What the sidebar gives the community and channel settings dialogs.
export interface CommunitySettingsDialogProps {
  isOpen: boolean;
  serverId: string;
  onClose: () => void;
}

export interface ChannelSettingsDialogProps {
  isOpen: boolean;
  serverId: string;
  channelId: string;
  channelName: string;
  onClose: () => void;
}
