// The service's support staff as the cloud lists them (GET /api/staff), split into bots and people.
import { textOf } from '../../shared';

export interface StaffEntry {
  id: string;
  username: string;
  avatar?: string;
  memberType: string;
  onlineStatus: string;
}

export function toStaffEntry(record: Record<string, unknown>): StaffEntry {
  const id = textOf(record.bot_id);
  const avatar = textOf(record.avatar_url);
  return {
    id,
    username: textOf(record.bot_name) || `客服${id.slice(-2)}`,
    ...(avatar ? { avatar } : {}),
    memberType: textOf(record.member_type),
    onlineStatus: textOf(record.online_status),
  };
}

/** People ("human") and bots (anything else), each in the cloud's order. */
export function splitStaff(answer: unknown): { bots: StaffEntry[]; humans: StaffEntry[] } {
  const entries = Array.isArray(answer) ? answer.map((r) => toStaffEntry((r ?? {}) as Record<string, unknown>)) : [];
  return { bots: entries.filter((e) => e.memberType !== 'human'), humans: entries.filter((e) => e.memberType === 'human') };
}
