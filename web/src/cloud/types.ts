// Records the cloud service answers with, as far as the client and its callers rely on them.
// Anything else the service sends is passed on unchanged.
import type { MentionSpan, ServerUser, WireMention } from '../store';

/** A JSON object whose further keys are the service's own. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the service's own keys, passed on unchanged
export type CloudRecord = Record<string, any>;

export interface AuthResult {
  token: string;
  user: ServerUser;
}

export interface TwoFactorMethod {
  type: string;
  target: string;
  masked_target: string;
}

export interface TwoFactorChallenge {
  requires_2fa: true;
  challenge_token: string;
  available_methods: TwoFactorMethod[];
  default_method: string;
}

export type LoginResult = AuthResult | TwoFactorChallenge;

export interface RegisterBody {
  phone: string;
  password: string;
  code: string;
  invite_code: string;
  machine_hash?: string;
}

export interface LoginBody {
  login_type: 'email' | 'phone' | 'id';
  account: string;
  password?: string;
  code?: string;
  machine_hash?: string;
  device_name?: string;
  device_os?: string;
}

/** A community as the cloud lists it, with the user's role filled in. */
export interface CloudCommunity extends CloudRecord {
  id: string;
  name: string;
  avatar?: string;
  owner_id: string;
  role: string;
  permission_level: number;
}

export interface GuildEntry {
  id: string;
  role?: string;
  permission_level?: number;
}

export interface BotAccount extends CloudRecord {
  bot_id: string;
  name: string;
  avatar_url?: string;
  token?: string;
  status?: string;
  create_time?: string | number;
}

export interface DeviceBots extends CloudRecord {
  device_id: string;
  device_name: string;
  machine_status?: string;
  bots: BotAccount[];
}

export interface AgentBinding extends CloudRecord {
  bound: boolean;
  agent_id?: string;
  agent_name?: string;
  device_id?: string;
}

/** A message as the cloud sends it in a history page. */
export interface WireMessage extends CloudRecord {
  id?: string;
  message_id?: string;
  sender_id: string;
  sender_name?: string;
  sender_avatar?: string;
  sender_type?: string;
  content: string;
  timestamp?: number | string;
  created_at?: string;
  quoted_id?: string | null;
  mentioned_ids?: string[] | string;
  mentions?: WireMention[] | string | null;
  user_xp?: number;
}

export interface SyncQuery {
  channel_id: string;
  limit?: number;
  /** An ISO 8601 time. */
  before?: string;
}

export interface SendMessageInput {
  channelId: string;
  id: string;
  content: string;
  senderId: string;
  senderName: string;
  senderType?: 'user' | 'bot';
  quotedId?: string | null;
  mentionedIds?: string[];
  mentions?: MentionSpan[] | null;
}

export interface UploadResult extends CloudRecord {
  url: string;
}
