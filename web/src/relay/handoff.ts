// The relay's two entries for a message that should reach the agents of bots hosted here: a group
// message that mentions them, and a direct message to one. The cloud socket's dispatch and the
// chat view's composer both hand messages over through these.

export interface GroupMentionHandler {
  handleGroupMention(
    messageId: string,
    channelId: string,
    content: string,
    mentionedBotIds: string[],
    senderId: string,
    mentionedIds?: string[],
    memberIds?: string[],
  ): Promise<void>;
}

export interface DMMessageHandler {
  handleDMMessage(channelId: string, content: string, botId: string, senderId: string): Promise<void>;
}
