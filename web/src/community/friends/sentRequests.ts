// The friend requests the add-friend dialog sent, and the id under which the cloud knows each. The
// cloud answers a new request with its own id (`request_id`); a request is withdrawn under that id,
// never under one made up here. When an answer carries none, the id is looked up among the user's
// sent requests at the time of withdrawing.
import { isRecord } from '../../cloud';
import { textOf } from '../../shared';

export interface SentRequest {
  /** The cloud's id of the request; empty when its answer named none. */
  id: string;
  /** Keys the row while its cloud id is unknown. */
  key: string;
  to_user_id: string;
  to_user_name: string;
  to_user_avatar: string | null;
  message: string;
  created_at: string;
}

/** The request id in the cloud's answer to a new request, else the empty string. */
export function requestIdOf(answer: unknown): string {
  if (!isRecord(answer)) return '';
  const data = isRecord(answer.data) ? answer.data : {};
  return textOf(answer.request_id ?? data.request_id ?? answer.id ?? data.id);
}

/** The pending request to `toUserId` among the user's sent requests (`data` list or the list). */
export function pendingRequestTo(answer: unknown, toUserId: string): string {
  const list = Array.isArray(answer) ? answer : isRecord(answer) && Array.isArray(answer.data) ? answer.data : [];
  const match = list.find(
    (q: unknown) => isRecord(q) && textOf(q.to_user_id) === toUserId && (q.status === undefined || q.status === 'pending'),
  );
  return isRecord(match) ? textOf(match.id) : '';
}

/** "已发送过好友请求…" for a refusal naming an existing request, else the message, else the default. */
export function sendFailureText(message: string): string {
  if (message.includes('already exists') || message.includes('已存在')) return '已发送过好友请求，请等待对方通过';
  return message || '发送请求失败，请重试';
}

/** What is kept of a pasted or typed note. */
export const NOTE_MAX = 100;
export const clipNote = (text: string): string => text.slice(0, NOTE_MAX);
