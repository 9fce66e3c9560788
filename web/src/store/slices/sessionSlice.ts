// Cloud login, gateway connection flags, own presence, device and experience.
import type { SliceCreator } from '../storeTypes';
import type { DeviceInfo, FriendRecord, ServerUser, TitleBarColor, UserStatus } from '../types';

export interface SessionActions {
  setConnected: (connected: boolean) => void;
  setConnecting: (connecting: boolean) => void;
  setServerAuth: (token: string, user: ServerUser) => void;
  clearServerAuth: () => void;
  logout: () => void;
  setUserStatus: (status: UserStatus) => void;
  setDeviceInfo: (info: DeviceInfo | null) => void;
  setFriends: (friends: FriendRecord[]) => void;
  setTitleBarColor: (color: TitleBarColor | null) => void;
  addExp: (amount: number) => void;
  setTotalExp: (total: number) => void;
  resetExp: () => void;
}

export const createSessionSlice: SliceCreator<SessionActions> = (set) => ({
  setConnected: (connected) => set({ connected }),
  setConnecting: (connecting) => set({ connecting }),
  setServerAuth: (token, user) => {
    console.log('[setServerAuth] Setting server auth, user:', user?.username);
    set({ serverToken: token, serverUser: user });
  },
  clearServerAuth: () => set({ serverToken: null, serverUser: null }),
  logout: () =>
    set({
      serverToken: null,
      serverUser: null,
      connected: false,
      servers: [],
      currentServerId: null,
      currentChannelId: null,
      messages: {},
    }),
  setUserStatus: (userStatus) => set({ userStatus }),
  setDeviceInfo: (deviceInfo) => set({ deviceInfo }),
  setFriends: (friends) => set({ friends }),
  setTitleBarColor: (titleBarColor) => set({ titleBarColor }),
  addExp: (amount) => set((s) => ({ totalExp: s.totalExp + amount })),
  setTotalExp: (totalExp) => set({ totalExp }),
  resetExp: () => set({ totalExp: 0 }),
});
