// What the frame uses of the relay (gateway bridge, cloud socket, local bots, presence) and of the
// update checker. Those pieces are wired in with `provideAppServices` before the first render; until
// then each default does nothing and reports honestly that nothing is connected.

/** "disconnected", "connecting", "authenticating", "authenticated" or "error". */
export type GatewayState = string;

export interface GatewayBridgeLike {
  getState(): GatewayState;
  onStateChange(listener: (state: GatewayState) => void): () => void;
  connect(options?: Record<string, unknown>): Promise<void>;
}

export interface ServerSyncLike {
  isConnected: boolean;
  connect: () => void;
}

export interface UpdateCheck {
  has_update: boolean;
  current_version: string;
  latest_version: string;
  changelog: string;
  download_url: string;
  platform: string;
  package_type: string;
  need_sudo: boolean;
  [key: string]: unknown;
}

export interface UpdateCheckerLike {
  updateInfo: UpdateCheck | null;
  platform: string;
  checking: boolean;
  error: string | null;
  check: () => Promise<void> | void;
}

export interface AppServices {
  gatewayBridge: GatewayBridgeLike;
  useServerSync: () => ServerSyncLike;
  refreshLocalBotIds: (userId: string) => Promise<unknown>;
  useHeartbeat: () => unknown;
  useBotPresence: () => unknown;
  useUpdateChecker: (autoCheck: boolean) => UpdateCheckerLike;
}

const idleGatewayBridge: GatewayBridgeLike = {
  getState: () => 'disconnected',
  onStateChange: () => () => {},
  connect: async () => {},
};

const idleServerSync: ServerSyncLike = { isConnected: false, connect: () => {} };
const idleUpdateChecker: UpdateCheckerLike = {
  updateInfo: null,
  platform: 'linux',
  checking: false,
  error: null,
  check: () => {},
};

function defaults(): AppServices {
  return {
    gatewayBridge: idleGatewayBridge,
    useServerSync: () => idleServerSync,
    refreshLocalBotIds: async () => undefined,
    useHeartbeat: () => undefined,
    useBotPresence: () => undefined,
    useUpdateChecker: () => idleUpdateChecker,
  };
}

export const appServices: AppServices = defaults();

/** Wires in real implementations; call before the first render (hooks must not change afterwards). */
export function provideAppServices(services: Partial<AppServices>): void {
  Object.assign(appServices, services);
}

/** Back to the idle defaults. Meant for tests. */
export function resetAppServices(): void {
  Object.assign(appServices, defaults());
}
