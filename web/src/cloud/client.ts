// The web front end's one cloud client: the request core plus every endpoint group.
import { assetsApi } from './api/assets';
import { authApi } from './api/auth';
import { botsApi } from './api/bots';
import { channelsApi } from './api/channels';
import { communitiesApi } from './api/communities';
import { conversationsApi } from './api/conversations';
import { friendsApi } from './api/friends';
import { nativeApi } from './api/native';
import { notificationsApi } from './api/notifications';
import { presenceApi } from './api/presence';
import { usersApi } from './api/users';
import { CloudCore } from './core';
import { generateMessageId } from './messageId';

function endpoints(core: CloudCore) {
  return {
    ...authApi(core),
    ...usersApi(core),
    ...presenceApi(core),
    ...communitiesApi(core),
    ...channelsApi(core),
    ...conversationsApi(core),
    ...friendsApi(core),
    ...notificationsApi(core),
    ...assetsApi(core),
    ...botsApi(core),
    ...nativeApi(),
    generateMessageId,
  };
}

export type CloudClient = CloudCore & ReturnType<typeof endpoints>;

export function createCloudClient(): CloudClient {
  const core = new CloudCore();
  return Object.assign(core, endpoints(core));
}

/** The shared instance, created when the front end loads. */
export const cloudClient: CloudClient = createCloudClient();

export function getCloudClient(): CloudClient {
  return cloudClient;
}
