// The relay of this run: wired from the browser's WebSocket, the shared cloud client, the store,
// the native commands and the one gateway bridge on first use (main.tsx starts it at load, before
// the first render), and the module-level operations other areas call. Importing this module
// creates nothing; tests build their own relay with `createRelay` instead.
import { cloudBaseUrl } from '../cloud';
import { cloudClient } from '../cloud';
import { invoke, listen } from '../native';
import { useAppStore } from '../store';
import { createRelay, type Relay } from './createRelay';
import { machineHashFromCommand } from '../device';
import type { DMHandler } from './dmHandler';
import { gatewayBridge } from './gatewayBridge';
import type { GroupHandler } from './groupHandler';
import type { MpHandler } from './mpHandler';
import type { SocketLike } from './serverSync';
import type { OutgoingMessage } from './wireMessages';

function sendBeacon(url: string, body: string): void {
  try {
    navigator.sendBeacon?.(url, body);
  } catch (e) {
    console.warn('[useBotPresence] Offline beacon failed:', e);
  }
}

let shared: Relay | null = null;

/** The run's relay, wired on first use; the local bot list starts loading then. */
export function sharedRelay(): Relay {
  if (shared) return shared;
  shared = createRelay({
    bridge: gatewayBridge,
    store: useAppStore,
    cloud: cloudClient,
    cloudBaseUrl,
    invoke: (cmd, args) => invoke(cmd, args),
    listen: (event, cb) => listen(event, cb),
    machineHash: machineHashFromCommand,
    createSocket: (url) => new WebSocket(url) as unknown as SocketLike,
    sendBeacon,
    now: () => Date.now(),
  });
  // Done in the background: the cached list from local storage serves until the file is read.
  void shared.localBots.load();
  return shared;
}

/** Wires the relay at page load. */
export const startRelay = (): Relay => sharedRelay();

// ---- the module-level operations other areas call ----

export const singletonSendWsMessage = (message: OutgoingMessage): void => sharedRelay().serverSync.send(message);
export const connectServerSync = (userId: string, machineHash: string): void =>
  sharedRelay().serverSync.connect(userId, machineHash);
export const disconnectServerSync = (): void => sharedRelay().serverSync.disconnect();
export const registerServerSync = (userId: string, machineHash: string): void =>
  sharedRelay().serverSync.register(userId, machineHash);
export const refreshCommunityStructure = (): Promise<void> => sharedRelay().dispatch.refreshCommunityStructure();
export const isDmChannel = (channelId: string): boolean => sharedRelay().dispatch.chat.isDmChannel(channelId);
export const dmBotIdOf = (channelId: string): string | null => sharedRelay().dispatch.chat.dmBotIdOf(channelId);
export const markReadThrottled = (channelId: string): boolean =>
  sharedRelay().dispatch.chat.markReadThrottled(channelId);

export const refreshLocalBotIds = (userId: string): Promise<void> => sharedRelay().localBots.refresh(userId);
export const setLocalBotIds = (ids: readonly string[]): Promise<void> => sharedRelay().localBots.set(ids);

export const handleGroupMention: GroupHandler['handleGroupMention'] = (...args) =>
  sharedRelay().group.handleGroupMention(...args);
export const handleDMMessage: DMHandler['handleDMMessage'] = (...args) => sharedRelay().dm.handleDMMessage(...args);
export const resetStuckDM = (channelId: string): Promise<boolean> => sharedRelay().dm.resetStuckDM(channelId);
export const wasSentByRelay = (messageId: string): boolean => sharedRelay().dm.wasSentByRelay(messageId);
export const markSentId = (messageId: string): void => sharedRelay().dm.markSentId(messageId);
export const handleMpMessage: MpHandler['handleMpMessage'] = (record) => sharedRelay().mp.handleMpMessage(record);
export const sendMpReply = (mpMsgId: string, content: string, error?: string): void =>
  sharedRelay().mp.sendMpReply(mpMsgId, content, error);
