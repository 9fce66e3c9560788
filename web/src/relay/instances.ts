// The relay's shared instances for the whole run, wired together here so that no handler module
// imports another's instance. Tests build their own instances from the classes instead.
import { cloudClient } from '../cloud/client';
import { cloudBaseUrl } from '../cloud/config';
import { invoke } from '../native';
import { useAppStore } from '../store/appStore';
import { getMachineHash, machineHashFromCommand } from './deviceIdentity';
import { DMHandler } from './dmHandler';
import { gatewayBridge } from './gatewayBridge';
import { GroupHandler } from './groupHandler';
import { LocalBotList } from './localBots';
import { MpHandler } from './mpHandler';
import type { ServerDispatch } from './serverDispatch';
import type { ServerSync, SocketLike } from './serverSync';
import { socketUrlFor, type OutgoingMessage } from './wireMessages';
import { wireServerSync } from './wireServerSync';

const now = () => Date.now();

export const localBotList = new LocalBotList({
  invoke: (cmd, args) => invoke(cmd, args),
  getBots: (userId, machineHash) => cloudClient.getBots(userId, machineHash),
  getMachineHash,
});

// Done in the background: the cached list from local storage serves until the file is read.
void localBotList.load();

const send = (message: OutgoingMessage) => serverSync.send(message);

export const dmHandler: DMHandler = new DMHandler({
  bridge: gatewayBridge,
  store: useAppStore,
  cloud: cloudClient,
  localBots: localBotList,
  machineHash: () => machineHashFromCommand(),
  send,
  cloudBaseUrl,
  now,
});

export const groupHandler: GroupHandler = new GroupHandler({
  bridge: gatewayBridge,
  store: useAppStore,
  cloud: cloudClient,
  localBots: localBotList,
  machineHash: () => machineHashFromCommand(),
  send,
  markSentId: (id) => dmHandler.markSentId(id),
  now,
});

export const mpHandler: MpHandler = new MpHandler({
  bridge: gatewayBridge,
  cloud: cloudClient,
  localBots: localBotList,
  getMachineHash,
  send,
  now,
});

const cloudSocket = wireServerSync({
  url: socketUrlFor(cloudBaseUrl),
  createSocket: (url) => new WebSocket(url) as unknown as SocketLike,
  store: useAppStore,
  cloud: cloudClient,
  localBots: localBotList,
  dm: () => dmHandler,
  group: () => groupHandler,
  mp: () => mpHandler,
  now,
});

export const serverSync: ServerSync = cloudSocket.sync;
export const serverDispatch: ServerDispatch = cloudSocket.dispatch;

// ---- the module-level operations other areas call ----

export const singletonSendWsMessage = (message: OutgoingMessage): void => serverSync.send(message);
export const connectServerSync = (userId: string, machineHash: string): void => serverSync.connect(userId, machineHash);
export const disconnectServerSync = (): void => serverSync.disconnect();
export const registerServerSync = (userId: string, machineHash: string): void =>
  serverSync.register(userId, machineHash);
export const refreshCommunityStructure = (): Promise<void> => serverDispatch.refreshCommunityStructure();
export const isDmChannel = (channelId: string): boolean => serverDispatch.chat.isDmChannel(channelId);
export const dmBotIdOf = (channelId: string): string | null => serverDispatch.chat.dmBotIdOf(channelId);
export const markReadThrottled = (channelId: string): boolean => serverDispatch.chat.markReadThrottled(channelId);

export const refreshLocalBotIds = (userId: string): Promise<void> => localBotList.refresh(userId);
export const setLocalBotIds = (ids: readonly string[]): Promise<void> => localBotList.set(ids);

export const handleGroupMention: GroupHandler['handleGroupMention'] = (...args) => groupHandler.handleGroupMention(...args);
export const handleDMMessage: DMHandler['handleDMMessage'] = (...args) => dmHandler.handleDMMessage(...args);
export const resetStuckDM = (channelId: string): Promise<boolean> => dmHandler.resetStuckDM(channelId);
export const wasSentByRelay = (messageId: string): boolean => dmHandler.wasSentByRelay(messageId);
export const markSentId = (messageId: string): void => dmHandler.markSentId(messageId);
export const handleMpMessage: MpHandler['handleMpMessage'] = (record) => mpHandler.handleMpMessage(record);
export const sendMpReply = (mpMsgId: string, content: string, error?: string): void =>
  mpHandler.sendMpReply(mpMsgId, content, error);
