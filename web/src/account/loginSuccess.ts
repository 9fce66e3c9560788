// What every way of signing in ends with: the session is put in place and the user's
// experience, communities and direct messages are loaded.
import { cloudClient, type AuthResult, type CloudCommunity } from '../cloud';
import { normalizeChannelNode, useAppStore, type ChannelNode, type Community } from '../store';
import { claimAccountData } from './accountData';
import { rememberLogin } from './credentials';

/** A password login's choice about remembering its account text. */
export interface RememberChoice {
  account: string;
  remember: boolean;
}

function normalizeTree(nodes: ChannelNode[]): ChannelNode[] {
  return nodes.map((node) => {
    const out = normalizeChannelNode(node);
    return Array.isArray(node.channels) ? { ...out, channels: normalizeTree(node.channels) } : out;
  });
}

async function loadExperience(userId: string): Promise<void> {
  try {
    const xp = await cloudClient.getUserXP(userId);
    const exp = Number(xp?.exp);
    if (Number.isFinite(exp)) useAppStore.getState().setTotalExp(exp);
  } catch {
    console.log('Failed to fetch XP, using default');
  }
}

async function loadCommunities(userId: string): Promise<void> {
  const store = useAppStore.getState();
  store.setServers([]);
  store.setServerCommunities([]);
  store.setDMChannels([]);
  try {
    const communities: CloudCommunity[] = await cloudClient.getCommunitiesWithPermission(userId);
    store.setServerCommunities(communities);
    const servers = await Promise.all(
      communities.map(async (c): Promise<Community> => {
        const channels = normalizeTree((await cloudClient.getChannels(c.id)) as ChannelNode[]);
        useAppStore.getState().setServerChannels(c.id, channels);
        return {
          id: c.id,
          name: c.name,
          icon: c.avatar ?? '',
          owner_id: c.owner_id,
          role: c.role,
          permission_level: c.permission_level,
          channels,
        };
      }),
    );
    useAppStore.getState().setServers(servers);
  } catch (err) {
    console.error('Failed to fetch communities:', err);
  }
}

async function loadDirectMessages(userId: string): Promise<void> {
  try {
    useAppStore.getState().setDMChannels(await cloudClient.getDMs(userId));
  } catch (err) {
    console.error('Failed to fetch DMs:', err);
  }
}

/**
 * Puts the session of `answer` in place and loads the user's data. `remembered` is given by a
 * password login only; code login, device verification of a code login and registration leave
 * the remembered account alone.
 */
export async function completeLogin(answer: AuthResult, remembered?: RememberChoice): Promise<void> {
  const { token, user } = answer;
  cloudClient.setToken(token);
  if (remembered) rememberLogin(remembered.account, remembered.remember);
  claimAccountData(String(user.id));
  useAppStore.getState().setServerAuth(token, user);
  const userId = String(user.id);
  await loadExperience(userId);
  await loadCommunities(userId);
  await loadDirectMessages(userId);
}
