// The store's data fields and their defaults.
import { demoCommunity, demoMessages } from './demoData';
import type {
  AddMembersModalState,
  AppNotification,
  ChannelBotRule,
  ChannelNode,
  Community,
  ConversationEntry,
  DeviceInfo,
  FriendRecord,
  MemberEntry,
  SecretPrompt,
  ServerMessage,
  ServerUser,
  StoredMessage,
  TitleBarColor,
  UserStatus,
} from './types';

export interface AppState {
  /**
   * Bot presence's record of the gateway events ("gateway:connected" sets it, "gateway:disconnected"
   * clears it). The connection's live state has one owner, the relay's gateway bridge: screens read
   * it with `useGatewayState` (frame), the cloud socket's with `useServerSync`.
   */
  connected: boolean;
  /** Kept for the stored state's shape; nothing sets it. */
  connecting: boolean;
  servers: Community[];
  currentServerId: string | null;
  currentChannelId: string | null;
  messages: Record<string, StoredMessage[]>;
  members: MemberEntry[];
  membersVersion: number;
  memberSidebarOpen: boolean;
  botOnlineStatuses: Record<string, string>;
  drafts: Record<string, string>;
  addMembersModal: AddMembersModalState;
  secretPrompt: SecretPrompt;
  quotedMessage: StoredMessage | null;
  viewMode: string;
  lastDMChannelId: string | null;
  lastCommunityChannelId: string | null;
  dmMode: boolean;
  userSettingsOpen: boolean;
  userSettingsDefaultSection: string;
  serverToken: string | null;
  serverUser: ServerUser | null;
  userStatus: UserStatus;
  collapsedCategories: string[];
  channelBotRules: Record<string, ChannelBotRule>;
  totalExp: number;
  titleBarColor: TitleBarColor | null;
  serverCommunities: Record<string, unknown>[];
  serverChannels: Record<string, ChannelNode[]>;
  serverMessages: Record<string, ServerMessage[]>;
  friends: FriendRecord[];
  dmChannels: ConversationEntry[];
  groupChannels: ConversationEntry[];
  memberAvatars: Record<string, Record<string, string>>;
  notifications: AppNotification[];
  botThinkingChannels: Record<string, true>;
  botThinkingBots: Record<string, string[]>;
  botSessionMap: Record<string, string>;
  botRunMap: Record<string, string>;
  channelEventFeedbacks: Record<string, number>;
  syncHasMore: boolean;
  syncLoadingMore: boolean;
  syncHasMoreOld: boolean;
  currentUserPermissionLevel: number;
  channelUnreadCounts: Record<string, number>;
  deviceInfo: DeviceInfo | null;
}

export const closedSecretPrompt = (): SecretPrompt => ({
  open: false,
  channelId: '',
  botId: '',
  botName: '',
  botAvatar: '',
  questionRecordId: '',
  questionId: '',
  secretName: '',
  reason: '',
  allowedHosts: [],
  existing: false,
});

export function initialAppState(now: number = Date.now()): AppState {
  return {
    connected: false,
    connecting: false,
    servers: [demoCommunity()],
    currentServerId: 'server-1',
    currentChannelId: null,
    messages: demoMessages(now),
    members: [],
    membersVersion: 0,
    memberSidebarOpen: true,
    botOnlineStatuses: {},
    drafts: {},
    addMembersModal: { open: false, channelId: '', channelName: '' },
    secretPrompt: closedSecretPrompt(),
    quotedMessage: null,
    viewMode: 'channels',
    lastDMChannelId: null,
    lastCommunityChannelId: null,
    dmMode: false,
    userSettingsOpen: false,
    userSettingsDefaultSection: 'profile',
    serverToken: null,
    serverUser: null,
    userStatus: 'online',
    collapsedCategories: [],
    channelBotRules: {},
    totalExp: 0,
    titleBarColor: null,
    serverCommunities: [],
    serverChannels: {},
    serverMessages: {},
    friends: [],
    dmChannels: [],
    groupChannels: [],
    memberAvatars: {},
    notifications: [],
    botThinkingChannels: {},
    botThinkingBots: {},
    botSessionMap: {},
    botRunMap: {},
    channelEventFeedbacks: {},
    syncHasMore: false,
    syncLoadingMore: false,
    syncHasMoreOld: false,
    currentUserPermissionLevel: 0,
    channelUnreadCounts: {},
    deviceInfo: null,
  };
}
