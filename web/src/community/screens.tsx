// The community pages of the settings dialog and the sidebar's administration dialogs, each
// loaded from its own chunk when first shown. The dialogs render nothing while closed.
import { lazyScreen } from '../shared';

export const FriendsPage = lazyScreen(() => import('./friends/FriendsPage').then((m) => m.FriendsPage));
export const ServiceTeamPage = lazyScreen(() => import('./support/ServiceTeamPage').then((m) => m.ServiceTeamPage));

const dialog = { fallback: null, onlyWhenOpen: true };
export const CommunitySettingsDialog = lazyScreen(
  () => import('./settings/CommunitySettingsDialog').then((m) => m.CommunitySettingsDialog),
  dialog,
);
export const ChannelSettingsDialog = lazyScreen(
  () => import('./channelSettings/ChannelSettingsDialog').then((m) => m.ChannelSettingsDialog),
  dialog,
);
export const AddChannelMembersDialog = lazyScreen(
  () => import('./members/AddChannelMembersDialog').then((m) => m.AddChannelMembersDialog),
  dialog,
);
export const ExportChatDialog = lazyScreen(() => import('./export/ExportChatDialog').then((m) => m.ExportChatDialog), dialog);
