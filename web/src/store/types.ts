// Shared records of the web front end: messages, mentions, conversations,
// communities, channel nodes and members. All times are milliseconds since the epoch.

export type SenderType = 'user' | 'bot';
export type MessageStatus = 'pending' | 'confirmed' | 'failed';

/** A mention inside a message; offset and length count UTF-16 units, the "@" included. */
export interface MentionSpan {
  userId: string;
  name: string;
  offset: number;
  length: number;
}

/** The cloud's wire form of a mention. */
export interface WireMention {
  user_id: string;
  name: string;
  offset: number;
  length: number;
}

export interface ServerMessage {
  /** Cloud message id, or a temporary id until the cloud answers. */
  id: string;
  senderId: string;
  senderName: string;
  senderAvatar?: string;
  senderType: SenderType;
  /** Older records carry this instead of senderType. */
  isBot?: boolean;
  content: string;
  timestamp: number;
  quotedId?: string;
  mentionedIds: string[];
  mentions?: MentionSpan[];
  userXp?: number;
  status: MessageStatus;
  error?: string;
  isPinned?: boolean;
}

/** A message as callers hand it to the store: type, status and mentions may be left out. */
export type IncomingMessage = Omit<ServerMessage, 'senderType' | 'status' | 'mentionedIds'> &
  Partial<Pick<ServerMessage, 'senderType' | 'status' | 'mentionedIds'>>;

/** Entries of the older per-channel lists (`messages`), which also hold the demo records. */
export type StoredMessage = IncomingMessage;

export interface ConversationEntry {
  /** The conversation's channel id. */
  id: string;
  /** The peer's id for a direct message; the conversation's own id for a group. */
  friendId: string;
  friendName: string;
  avatar?: string;
  lastMessage?: string;
  lastMessageAt?: number;
  unreadCount: number;
  creator_id?: string;
  member_count: number;
}

export type ChannelType = 'category' | 'group' | 'dm';

/** One node of a community's channel tree, as the cloud sends it plus the fields we rely on. */
export interface ChannelNode {
  id: string;
  name: string;
  type?: ChannelType | string;
  channel_type?: string;
  channels?: ChannelNode[];
  category_id?: string;
  description?: string;
  unreadCount?: number;
  allow_bot_at_members?: boolean;
  [key: string]: unknown;
}

export interface Community {
  id: string;
  name: string;
  icon: string;
  description?: string;
  owner_id: string;
  role: string;
  permission_level: number;
  channels: ChannelNode[];
}

/** One member of the open conversation. */
export interface MemberEntry {
  id: string;
  name: string;
  memberType: string;
  status?: string;
  avatar?: string;
  permissionLevel?: number;
  identityGroupId?: string | number;
  identityGroupName?: string;
  identityGroupColor?: string;
  identityGroupSortOrder?: number;
  deviceName?: string;
}

export interface NotificationData {
  message?: string;
  from_user_id?: string;
  from_user_name?: string;
  from_user_avatar?: string;
  request_id?: string | number;
  created_at?: string | number;
  [key: string]: unknown;
}

export interface AppNotification {
  id: string | number;
  type: string;
  data: NotificationData;
  isRead: boolean;
  createdAt: string | number;
}

export interface ServerUser {
  id: string;
  username: string;
  avatar?: string;
  [key: string]: unknown;
}

export interface AddMembersModalState {
  open: boolean;
  channelId: string;
  channelName: string;
}

/** The agent's secret question being asked in a direct message. */
export interface SecretPrompt {
  open: boolean;
  channelId: string;
  botId: string;
  botName: string;
  botAvatar: string;
  questionRecordId: string;
  questionId: string;
  secretName: string;
  reason: string;
  allowedHosts: string[];
  existing: boolean;
}

export interface ChannelBotRule {
  allowBotAtMembers?: boolean;
  [key: string]: unknown;
}

export interface TitleBarColor {
  start: string;
  end: string;
}

export interface DeviceInfo {
  machineHash: string;
  os: string;
  deviceName: string;
}

export type UserStatus = 'online' | 'busy' | 'idle' | 'invisible';
export type BotOnlineStatus = 'online' | 'offline';

/** A friend as the cloud lists it. */
export interface FriendRecord {
  friendship_id?: string | number;
  user?: { id: string; username: string; avatar?: string; online_status?: string };
  [key: string]: unknown;
}
