// The relay wired together from what it needs: the local bot list, the three relay handlers, the
// cloud socket with its dispatch, and bot presence. The run's one relay comes from ./instances;
// a test builds its own from fakes.
import type { UnlistenFn } from '../native';
import type { AppStore } from '../store';
import { DMHandler, type DMHandlerDeps } from './dmHandler';
import type { GatewayBridge } from './gatewayBridge';
import { GroupHandler, type GroupHandlerDeps } from './groupHandler';
import { LocalBotList, type LocalBotListDeps } from './localBots';
import { MpHandler, type MpHandlerDeps } from './mpHandler';
import type { ServerDispatch, ServerDispatchCloud } from './serverDispatch';
import type { ServerSync, SocketLike } from './serverSync';
import { BotPresence, type PresenceCloud } from './botPresence';
import { CloudAnswers } from './cloudAnswers';
import { socketUrlFor, type OutgoingMessage } from './wireMessages';
import { wireServerSync } from './wireServerSync';

/** Every cloud call the relay makes. */
export type RelayCloud = DMHandlerDeps['cloud'] &
  GroupHandlerDeps['cloud'] &
  MpHandlerDeps['cloud'] &
  ServerDispatchCloud &
  PresenceCloud &
  Pick<LocalBotListDeps, 'getBots'>;

export interface RelayDeps {
  bridge: GatewayBridge;
  store: { getState: () => AppStore; setState: (partial: Partial<AppStore>) => void };
  cloud: RelayCloud;
  cloudBaseUrl: string;
  invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  listen: (event: string, cb: (e: { payload: unknown }) => void) => UnlistenFn;
  /**
   * The machine hash as the native command answers it (kept once known), with no made-up browser
   * id: the empty text when it fails, and then no bot counts as hosted here.
   */
  machineHash: () => Promise<string>;
  createSocket: (url: string) => SocketLike;
  sendBeacon: (url: string, body: string) => void;
  now: () => number;
}

export interface Relay {
  localBots: LocalBotList;
  dm: DMHandler;
  group: GroupHandler;
  mp: MpHandler;
  serverSync: ServerSync;
  dispatch: ServerDispatch;
  presence: BotPresence;
}

export function createRelay(deps: RelayDeps): Relay {
  const { bridge, store, cloud, now } = deps;
  const localBots = new LocalBotList({
    invoke: deps.invoke,
    getBots: (userId, machineHash) => cloud.getBots(userId, machineHash),
    machineHash: deps.machineHash,
  });
  // The handlers send through the socket made below; they only send once it exists.
  const send = (message: OutgoingMessage) => socket.sync.send(message);
  // The relay's roads ask for members, bots and bindings through the kept answers; bot presence
  // and the local bot list ask the cloud itself.
  const answers = new CloudAnswers(cloud, () => store.getState().membersVersion, now);
  const relayCloud: RelayCloud = Object.assign(Object.create(cloud) as RelayCloud, {
    getChannelMembers: (channelId: string) => answers.getChannelMembers(channelId),
    getAllBots: (userId: string) => answers.getAllBots(userId),
    getBotAgentBinding: (botId: string) => answers.getBotAgentBinding(botId),
  });
  const handlerDeps = { bridge, store, cloud: relayCloud, localBots, machineHash: deps.machineHash, send, now };
  const dm = new DMHandler({ ...handlerDeps, cloudBaseUrl: deps.cloudBaseUrl });
  const group = new GroupHandler({ ...handlerDeps, markSentId: (id) => dm.markSentId(id) });
  const mp = new MpHandler({ bridge, cloud, localBots, machineHash: deps.machineHash, send, now });
  const socket = wireServerSync({
    url: socketUrlFor(deps.cloudBaseUrl),
    createSocket: deps.createSocket,
    store,
    cloud: relayCloud,
    localBots,
    watch: { opened: () => answers.forgetAll(), message: (data) => answers.noteSocketMessage(data) },
    dm: () => dm,
    group: () => group,
    mp: () => mp,
    now,
  });
  const presence = new BotPresence({
    cloud,
    store,
    machineHash: deps.machineHash,
    listen: deps.listen,
    sendBeacon: deps.sendBeacon,
    cloudBaseUrl: deps.cloudBaseUrl,
  });
  return { localBots, dm, group, mp, serverSync: socket.sync, dispatch: socket.dispatch, presence };
}
