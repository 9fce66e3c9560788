// What the application root and the status indicator use of the relay (the gateway connection,
// the cloud socket and its hook, the local bot list, heartbeat and presence) and of the update checker.
// They come in through `AppServicesProvider` (main.tsx wires the relay's; a test passes its own).
// Without a provider, or for what a provider leaves out, each service is an idle stand-in that
// does nothing and reports honestly that nothing is connected.
import { createContext, useContext } from 'react';
import type { DMMessageHandler, GatewayState, GroupMentionHandler } from '../relay';
import type { UpdateCheck } from '../settings';

export type { UpdateCheck };

/** The gateway connection as the frame sees it; its owner is the relay's gateway bridge. */
export interface GatewayConnection {
  getState(): GatewayState;
  onStateChange(listener: (state: GatewayState) => void): () => void;
  connect(options?: Record<string, unknown>): Promise<void>;
  disconnect?(): Promise<void>;
}

/**
 * What the chat view uses of the relay: the handlers that take the user's messages to the bots
 * hosted here, and gateway calls (stopping a bot's run, the send without a cloud user).
 */
export interface ChatRelay extends GroupMentionHandler, DMMessageHandler {
  /** A gateway call; fails with "Gateway not connected" unless the connection is up. */
  request<T = unknown>(method: string, params?: Record<string, unknown>): Promise<T>;
}

/** The cloud socket as the status light sees it; its owner is the relay's cloud socket. */
export interface CloudConnection {
  isConnected(): boolean;
  onConnectedChange(listener: (connected: boolean) => void): () => void;
}

export interface ServerSyncLike {
  isConnected: boolean;
  connect: () => void;
}

export interface UpdateCheckerLike {
  updateInfo: UpdateCheck | null;
  platform: string;
  checking: boolean;
  error: string;
  check: () => Promise<void> | void;
}

export interface AppServices {
  gateway: GatewayConnection;
  relay: ChatRelay;
  cloud: CloudConnection;
  /** Hooks: called on every render of the application root, in a fixed order. */
  useServerSync: () => ServerSyncLike;
  useHeartbeat: () => unknown;
  useBotPresence: () => unknown;
  useUpdateChecker: (autoCheck: boolean) => UpdateCheckerLike;
  refreshLocalBotIds: (userId: string) => Promise<unknown>;
}

const idleGateway: GatewayConnection = {
  getState: () => 'disconnected',
  onStateChange: () => () => {},
  connect: async () => {},
};

const idleRelay: ChatRelay = {
  handleGroupMention: async () => {},
  handleDMMessage: async () => {},
  request: async () => {
    throw new Error('Gateway not connected');
  },
};

const idleCloud: CloudConnection = {
  isConnected: () => false,
  onConnectedChange: () => () => {},
};

const idleServerSync: ServerSyncLike = { isConnected: false, connect: () => {} };

const idleUpdateChecker: UpdateCheckerLike = {
  updateInfo: null,
  platform: 'linux',
  checking: false,
  error: '',
  check: () => {},
};

export const idleAppServices: AppServices = Object.freeze({
  gateway: idleGateway,
  relay: idleRelay,
  cloud: idleCloud,
  useServerSync: () => idleServerSync,
  useHeartbeat: () => undefined,
  useBotPresence: () => undefined,
  useUpdateChecker: () => idleUpdateChecker,
  refreshLocalBotIds: async () => undefined,
});

export const AppServicesContext = createContext<AppServices>(idleAppServices);

export function useAppServices(): AppServices {
  return useContext(AppServicesContext);
}
