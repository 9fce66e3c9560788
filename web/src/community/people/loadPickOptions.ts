// Loading what a picker offers: the user's friends, then their bots by device. A failed part
// answers null, so that the dialog keeps what it showed before.
import { cloudClient } from '../../cloud';
import { toDeviceBotGroups, toFriendOptions, type DeviceBotGroup, type FriendOption } from './pickOptions';

export interface PickOptions {
  friends: FriendOption[] | null;
  botGroups: DeviceBotGroup[] | null;
}

/** `logSuffix` names the dialog in the log lines ("Failed to load friends" + suffix + ":"). */
export async function loadPickOptions(userId: string, machineHash: string, logSuffix = ''): Promise<PickOptions> {
  let friends: FriendOption[] | null = null;
  let botGroups: DeviceBotGroup[] | null = null;
  try {
    friends = toFriendOptions(await cloudClient.getFriends(userId));
  } catch (e) {
    console.error(`Failed to load friends${logSuffix}:`, e);
  }
  try {
    const answer = await cloudClient.getBots(userId);
    botGroups = toDeviceBotGroups(Array.isArray(answer?.devices) ? answer.devices : [], machineHash);
  } catch (e) {
    console.error(`Failed to load bots${logSuffix}:`, e);
  }
  return { friends, botGroups };
}
