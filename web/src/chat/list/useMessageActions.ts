// The per-message menu's actions: copy the selection or the message, reply, delete, pin.
import { useCallback } from 'react';
import { cloudClient } from '../../cloud';
import { useAppStore, type ServerMessage } from '../../store';

async function writeClipboard(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // a refused clipboard is ignored
  }
}

export function copySelection(): void {
  const text = window.getSelection()?.toString() ?? '';
  if (text.trim() !== '') void writeClipboard(text);
}

export const copyMessage = (message: ServerMessage): void => void writeClipboard(message.content);

export const replyTo = (message: ServerMessage): void => useAppStore.getState().setQuotedMessage(message);

export async function deleteMessage(channelId: string, message: ServerMessage): Promise<void> {
  try {
    await cloudClient.deleteMessage(channelId, message.id);
    useAppStore.getState().removeServerMessage(channelId, message.id);
  } catch (e) {
    console.warn('[MessageList] Delete failed:', e);
  }
}

export async function togglePin(channelId: string, message: ServerMessage): Promise<void> {
  try {
    await cloudClient.togglePinMessage(channelId, message.id);
    useAppStore.getState().updateServerMessage(channelId, message.id, { isPinned: !message.isPinned });
  } catch (e) {
    console.warn('[MessageList] Pin toggle failed:', e);
  }
}

export function useMessageActions() {
  return {
    copySelection: useCallback(copySelection, []),
    copyMessage: useCallback(copyMessage, []),
    replyTo: useCallback(replyTo, []),
    deleteMessage: useCallback(deleteMessage, []),
    togglePin: useCallback(togglePin, []),
  };
}
