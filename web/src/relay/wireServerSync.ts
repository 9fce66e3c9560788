// The cloud socket and its dispatch joined together: one set of recent ids shared by the send path
// and the incoming side, every parsed message handed to the dispatch, and the local bot list
// refreshed whenever the socket opens for a user.
import { RecentIds } from './recentIds';
import { ServerDispatch, type ServerDispatchDeps } from './serverDispatch';
import { ServerSync, type SocketLike } from './serverSync';

export interface ServerSyncWiring extends Omit<ServerDispatchDeps, 'sentIds'> {
  url: string;
  createSocket: (url: string) => SocketLike;
  /** Sees every open of the socket and every parsed message before the dispatch does. */
  watch?: { opened(): void; message(data: unknown): void };
}

export function wireServerSync(deps: ServerSyncWiring): { sync: ServerSync; dispatch: ServerDispatch } {
  const sentIds = new RecentIds(deps.now);
  const dispatch = new ServerDispatch({ ...deps, sentIds });
  const sync = new ServerSync({
    url: deps.url,
    createSocket: deps.createSocket,
    now: deps.now,
    sentIds,
    onMessage: (data) => {
      deps.watch?.message(data);
      return dispatch.dispatch(data);
    },
    onOpen: (userId) => {
      deps.watch?.opened();
      deps.localBots
        .refresh(userId)
        .catch((e) => console.error('[ServerSync] Initial refreshLocalBotIds failed:', e));
    },
  });
  return { sync, dispatch };
}
