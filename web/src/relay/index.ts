// Gateway connection and bot relay, as the rest of the web front end uses it.
export {
  GatewayBridge,
  gatewayBridge,
  type ChatRequest,
  type ChatResult,
  type GatewayState,
  type QuestionItem,
  type QuestionRecord,
  type SessionMessagePayload,
} from './gatewayBridge';
export { agentSessionKey, bareAgentId } from './sessionKey';
export { parseContinueTrailer, CONTINUE_TRAILER } from './continueTrailer';
export { parseMentionedIds, parseMentions, socketUrlFor } from './wireMessages';
export { getCachedLocalBotIds, setCachedLocalBotIds } from '../store';
export { createRelay, type Relay, type RelayDeps, type RelayCloud } from './createRelay';
export type { DMMessageHandler, GroupMentionHandler } from './handoff';
export {
  sharedRelay,
  startRelay,
  singletonSendWsMessage,
  connectServerSync,
  disconnectServerSync,
  registerServerSync,
  refreshCommunityStructure,
  isDmChannel,
  dmBotIdOf,
  markReadThrottled,
  refreshLocalBotIds,
  setLocalBotIds,
  handleGroupMention,
  handleDMMessage,
  resetStuckDM,
  wasSentByRelay,
  markSentId,
  handleMpMessage,
  sendMpReply,
} from './instances';
export type { OutgoingMessage, MpMessageRecord } from './wireMessages';
export { useServerSync, type SyncMessageInput } from './useServerSync';
export { useHeartbeat } from './useHeartbeat';
export { useBotPresence } from './useBotPresence';
export { BotPresence } from './botPresence';
export { toCommunity } from './communityStructure';
export { SecretInputModal, type Notify, type NoticeType } from './SecretInputModal';
