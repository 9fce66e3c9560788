// Loading the open conversation's members with their presence into the store: a community channel
// or a group chat through the channel's member list, a direct message through its own.
import type { MemberAvatarSource, MemberEntry } from '../../store';
import { isBot, MISSING_ACCOUNT, toChannelMember, toDmMember, withPresence } from './memberEntries';

type Row = Record<string, unknown>;

export interface MembersCloud {
  getChannelMembers(channelId: string): Promise<unknown>;
  getDmChannelMembers(channelId: string): Promise<Row[]>;
  batchGetOnlineStatus(userIds: string[], botIds?: string[]): Promise<Record<string, string>>;
}

export interface MembersStore {
  getState(): {
    currentChannelId: string | null;
    botOnlineStatuses: Record<string, string>;
    setMembers(members: MemberEntry[]): void;
    setMemberAvatars(channelId: string, members: readonly MemberAvatarSource[]): void;
  };
}

const listOf = (answer: unknown): unknown => {
  const data = answer !== null && typeof answer === 'object' && 'data' in answer ? (answer as { data: unknown }).data : answer;
  return data;
};

async function userPresence(cloud: MembersCloud, members: readonly MemberEntry[]): Promise<Record<string, string>> {
  return cloud.batchGetOnlineStatus(members.filter((m) => !isBot(m)).map((m) => m.id), []);
}

/** Members of a community channel (`group` false) or a group chat (`group` true). */
export async function loadChannelMembers(cloud: MembersCloud, store: MembersStore, channelId: string, group = false): Promise<void> {
  try {
    const answer = listOf(await cloud.getChannelMembers(channelId));
    const rows = Array.isArray(answer) ? (answer as Row[]) : [];
    if (Array.isArray(answer) || group) {
      store.getState().setMemberAvatars(channelId, rows.map((r) => ({ user_id: String(r.member_id ?? ''), avatar: r.avatar as string | undefined })));
    }
    let members = rows.map(toChannelMember);
    if (members.length > 0) {
      const bots = store.getState().botOnlineStatuses;
      try {
        members = withPresence(members, await userPresence(cloud, members), bots);
      } catch (e) {
        console.warn('[MemberList] presence request failed:', e);
        if (group) members = withPresence(members, null, bots);
      }
    }
    members = members.map((m) => (m.name === MISSING_ACCOUNT ? { ...m, status: 'offline' } : m));
    if (store.getState().currentChannelId === channelId) store.getState().setMembers(members);
  } catch (e) {
    console.warn(group ? '[MemberList] Failed to load group chat members:' : '[DEBUG] Failed to load channel members:', e);
  }
}

export async function loadDmMembers(cloud: MembersCloud, store: MembersStore, channelId: string): Promise<void> {
  try {
    let members = (await cloud.getDmChannelMembers(channelId)).map(toDmMember);
    let users: Record<string, string> = {};
    try {
      users = await userPresence(cloud, members);
    } catch (e) {
      console.warn('[MemberList] Failed to resolve DM user status:', e);
    }
    members = withPresence(members, users, store.getState().botOnlineStatuses);
    if (store.getState().currentChannelId === channelId) store.getState().setMembers(members);
    store.getState().setMemberAvatars(channelId, members.map((m) => ({ user_id: m.id, avatar: m.avatar })));
  } catch (e) {
    console.warn('[MemberList] Failed to load DM members:', e);
  }
}
