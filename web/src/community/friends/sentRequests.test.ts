import { describe, expect, it } from 'vitest';
import { clipNote, pendingRequestTo, requestIdOf, sendFailureText } from './sentRequests';

describe('sent friend requests', () => {
  it('takes the cloud id of a new request from the answer', () => {
    expect(requestIdOf({ success: true, request_id: 'q-1' })).toBe('q-1');
    expect(requestIdOf({ data: { id: 'q-2' } })).toBe('q-2');
    expect(requestIdOf({ success: true })).toBe('');
    expect(requestIdOf(null)).toBe('');
  });

  it('finds the pending request to a user among the sent ones', () => {
    const sent = {
      data: [
        { id: 'old', to_user_id: 'u2', status: 'rejected' },
        { id: 'new', to_user_id: 'u2', status: 'pending' },
        { id: 'other', to_user_id: 'u3', status: 'pending' },
      ],
    };
    expect(pendingRequestTo(sent, 'u2')).toBe('new');
    expect(pendingRequestTo(sent, 'u9')).toBe('');
  });

  it.each([
    ['Friend request already exists', '已发送过好友请求，请等待对方通过'],
    ['好友请求已存在', '已发送过好友请求，请等待对方通过'],
    ['对方拒绝接收你的好友请求', '对方拒绝接收你的好友请求'],
    ['', '发送请求失败，请重试'],
  ])('a refusal "%s" reads "%s"', (message, shown) => {
    expect(sendFailureText(message)).toBe(shown);
  });

  it('keeps the first 100 characters of a note', () => {
    expect(clipNote('x'.repeat(150))).toHaveLength(100);
  });
});
