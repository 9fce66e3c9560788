// Keeps one account's private data away from the next account that signs in on this machine.
// The store keeps conversations, drafts, notifications and friends across restarts; they belong
// to whoever signed in last, whose id is remembered here.
import { initialAppState, safeLocalStorage, useAppStore, type AppState } from '../store';

export const ACCOUNT_OWNER_KEY = 'tidaro-account-owner';

const ACCOUNT_FIELDS = [
  'serverMessages',
  'drafts',
  'quotedMessage',
  'dmChannels',
  'groupChannels',
  'friends',
  'notifications',
  'members',
  'memberAvatars',
  'channelUnreadCounts',
  'channelBotRules',
  'collapsedCategories',
  'botSessionMap',
  'botRunMap',
  'botThinkingChannels',
  'botThinkingBots',
  'channelEventFeedbacks',
  'secretPrompt',
  'addMembersModal',
  'currentChannelId',
  'lastDMChannelId',
  'lastCommunityChannelId',
  'currentUserPermissionLevel',
  'totalExp',
  'titleBarColor',
  'userStatus',
] as const satisfies readonly (keyof AppState)[];

/** The store's fields that hold one account's own data, at their signed-out values. */
function emptyAccountData(): Partial<AppState> {
  const defaults = initialAppState();
  const out: Partial<AppState> = { messages: {} };
  for (const key of ACCOUNT_FIELDS) Object.assign(out, { [key]: defaults[key] });
  return out;
}

/**
 * Called before an account's session is put in place: when someone other than the last
 * account signs in, the last account's data is dropped first.
 */
export function claimAccountData(userId: string): void {
  const owner = safeLocalStorage.getItem(ACCOUNT_OWNER_KEY);
  if (owner !== userId) {
    useAppStore.setState(emptyAccountData());
    if (owner !== null) console.log('[Account] another account signed in, previous account data cleared');
  }
  safeLocalStorage.setItem(ACCOUNT_OWNER_KEY, userId);
}
