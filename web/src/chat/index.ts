// The chat view: message list, composer and member column of the open conversation, and the
// message rendering other areas reuse.
export { MessageList } from './list/MessageList';
export { MessageInput } from './composer/MessageInput';
export { MemberList, type MemberListProps } from './members/MemberList';
export { MessageItem, type MessageItemProps } from './message/MessageItem';
export { LetterAvatar, AVATAR_COLORS } from './message/LetterAvatar';
export { ImagePreviewDialog, type ImagePreviewDialogProps } from './message/ImagePreviewDialog';
export { renderMentions } from './message/renderMentions';
export { parseFileMarkup, fileMarkup, isImageName, type MessageFile } from './message/fileMarkup';
export { toAbsoluteUrl } from './message/urls';
export { formatMessageTime } from './message/formatTime';
export { extractComposerContent } from './composer/extractComposerContent';
export { StopWorkButton } from './thinking/StopWorkButton';
export { useMessageSync } from './list/useMessageSync';
export { useGatewayLegacy } from './thinking/useGatewayLegacy';
export type { MemberCardFeedback } from './members/feedback';
export type { MemberCardProps } from './slots';
