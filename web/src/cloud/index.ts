export { cloudClient, createCloudClient, getCloudClient } from './client';
export type { CloudClient } from './client';
export { CloudNoAnswerError, CloudRequestError, NO_ANSWER_TEXT, REQUEST_TIMEOUT_MS, isNoAnswer } from './core';
export { cloudBaseUrl, DEFAULT_CLOUD_URL, GATEWAY_WS_URL } from './serviceUrls';
export {
  GATEWAY_SETTINGS_KEY,
  getGatewayToken,
  readGatewaySettings,
  writeGatewaySettings,
  restoreGatewayConfig,
  saveGatewayConfig,
} from './gatewaySettings';
export type { GatewaySettings } from './gatewaySettings';
export { generateMessageId } from './messageId';
export {
  BOT_ID_LENGTH,
  DM_ID_MARK,
  GROUP_ID_MARK,
  LOGISTICS_ACCOUNT_ID,
  SYSTEM_SENDER_ID,
  USER_ID_LENGTH,
  dmBotIdPrefix,
  hasBotIdLength,
  hasUserIdLength,
  isBotId,
  isDmId,
  isGroupId,
  isLogisticsAccount,
  isSystemSender,
  ownsGroup,
} from './ids';
export { cloudFetch, hostFetch } from './transport';
export {
  dataOr,
  fromWireMention,
  isRecord,
  listOf,
  toDmEntry,
  toGroupEntry,
  toMillis,
  toServerMessage,
  toWireMention,
} from './normalize';
export type { ChannelMemberIds } from './api/channels';
export type { BindAgentBody, CreateBotBody, CreateMpAccountBody } from './api/bots';
export type { WecomAccount } from './api/native';
export type * from './types';
