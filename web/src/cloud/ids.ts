// The cloud's id conventions, the one place that knows them. Ids are texts: a user id has six
// characters, a bot id nine digits; a group conversation's id contains "95", a direct message's
// "99", and a direct message between a person and a bot may begin with the bot's id. Two system
// accounts have fixed ids: system notices come from "000000", logistics answers from "000031". A
// group chat's id begins with the id of the user who created it.

export const USER_ID_LENGTH = 6;
export const BOT_ID_LENGTH = 9;
export const GROUP_ID_MARK = '95';
export const DM_ID_MARK = '99';
export const SYSTEM_SENDER_ID = '000000';
export const LOGISTICS_ACCOUNT_ID = '000031';

const BOT_ID = new RegExp(`^\\d{${BOT_ID_LENGTH}}$`);

/** A group conversation: its id contains "95". */
export const isGroupId = (id: string): boolean => id.includes(GROUP_ID_MARK);

/** A direct message: its id contains "99". */
export const isDmId = (id: string): boolean => id.includes(DM_ID_MARK);

/** A bot account: nine digits. */
export const isBotId = (id: string): boolean => BOT_ID.test(id);

/** As long as a bot id (nine characters), whatever they are. */
export const hasBotIdLength = (id: string): boolean => id.length === BOT_ID_LENGTH;

/** As long as a user id (six characters). */
export const hasUserIdLength = (id: string): boolean => id.length === USER_ID_LENGTH;

/** The bot id a direct message's id may begin with: its first nine characters; null when shorter. */
export const dmBotIdPrefix = (dmId: string): string | null =>
  dmId.length >= BOT_ID_LENGTH ? dmId.slice(0, BOT_ID_LENGTH) : null;

/** The account that posts system notices. */
export const isSystemSender = (id: string): boolean => id === SYSTEM_SENDER_ID;

/** The system account that answers logistics queries. */
export const isLogisticsAccount = (id: string): boolean => id === LOGISTICS_ACCOUNT_ID;

/** The user created the group chat: its id begins with the user's id. */
export const ownsGroup = (groupId: string, userId: string): boolean => userId !== '' && groupId.startsWith(userId);
