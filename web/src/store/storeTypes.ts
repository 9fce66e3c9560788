// The store's full shape and the signature of its slices.
import type { StateCreator } from 'zustand';
import type { AppState } from './state';
import type { BotActions } from './slices/botSlice';
import type { CommunityActions } from './slices/communitySlice';
import type { MessageActions } from './slices/messageSlice';
import type { NotificationActions } from './slices/notificationSlice';
import type { SessionActions } from './slices/sessionSlice';
import type { ViewActions } from './slices/viewSlice';

export type AppActions = SessionActions &
  ViewActions &
  CommunityActions &
  MessageActions &
  BotActions &
  NotificationActions;

export type AppStore = AppState & AppActions;

export type SliceCreator<T> = StateCreator<AppStore, [['zustand/persist', unknown]], [], T>;
