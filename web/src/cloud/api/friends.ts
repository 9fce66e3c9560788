// Friends, friend requests and blocking.
import type { CloudCore } from '../core';
import { dataOr, friendsOf } from '../normalize';
import { del, path, post, put, query } from '../requestInit';
import type { FriendRecord } from '../../store';
import type { CloudRecord } from '../types';

export const friendsApi = (core: CloudCore) => ({
  getFriends: async (userId: string) => friendsOf<FriendRecord>(await core.request(path`/api/users/${userId}/friends`)),
  addFriend: (userId: string) => core.request<CloudRecord>('/api/friends', post({ userId })),
  /** With two ids: own user id and friendship id. With one: the friend's user id. */
  deleteFriend: (a: string, b?: string) =>
    core.request<CloudRecord>(b === undefined ? path`/api/friends/by_token/${a}` : path`/api/friends/${a}/${b}`, del()),
  sendFriendDM: async (friendId: string) =>
    dataOr<CloudRecord>(await core.request('/api/friends/dm', post({ friend_id: friendId }))),
  sendFriendRequest: (toUserId: string, message: string) =>
    core.request<CloudRecord>('/api/friend-requests', post({ to_user_id: toUserId, message })),
  cancelFriendRequest: (requestId: string | number, fromUid: string) =>
    core.request<CloudRecord>(path`/api/friend-requests/${requestId}` + query({ from_uid: fromUid }), del()),
  acceptFriendRequest: (requestId: string | number, userId: string) =>
    core.request<CloudRecord>(path`/api/friends/${userId}/${requestId}/accept`, put()),
  rejectFriendRequest: (requestId: string | number, uid: string) =>
    core.request<CloudRecord>('/api/friend-requests/reject', put({ request_id: requestId, uid })),
  getSentFriendRequests: (userId: string) => core.request<CloudRecord>(path`/api/friend-requests/sent/${userId}`),
  getReceivedFriendRequests: (userId: string) =>
    core.request<CloudRecord>(path`/api/friend-requests/received/${userId}`),
  blockUser: (userId: string, blockedUserId: string) =>
    core.request<CloudRecord>('/api/blocked-users', post({ user_id: userId, blocked_user_id: blockedUserId })),
  unblockUser: (userId: string, blockedId: string) =>
    core.request<CloudRecord>(path`/api/blocked-users/${blockedId}` + query({ user_id: userId }), del()),
  checkBlocked: (userId: string, otherId: string) =>
    core.request<CloudRecord>('/api/blocked-users/check' + query({ user_id: userId, blocked_user_id: otherId })),
  getBlockedUsers: (userId: string) => core.request<CloudRecord[]>(path`/api/blocked-users/${userId}`),
});
