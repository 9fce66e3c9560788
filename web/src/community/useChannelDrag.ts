// Reordering the selected community's channels by drag and drop. The order changes on this device
// only (the next reload of the structure brings the cloud's order back).
import { useRef, useState, type DragEvent } from 'react';
import { useAppStore } from '../store';
import { reorderChannels } from './channelList';

export interface ChannelDrag {
  overId: string | null;
  onDragStart: (e: DragEvent, id: string) => void;
  onDragOver: (e: DragEvent, id: string) => void;
  onDragLeave: (id: string) => void;
  onDrop: (e: DragEvent, id: string) => void;
}

/** Drops `draggedId` on `targetId` in the selected community; false when nothing moved. */
export function dropChannel(draggedId: string, targetId: string): boolean {
  const { servers, currentServerId, setServers } = useAppStore.getState();
  const community = servers.find((c) => c.id === currentServerId);
  if (!community) return false;
  const channels = reorderChannels(community.channels, draggedId, targetId);
  if (!channels) return false;
  setServers(servers.map((c) => (c === community ? { ...c, channels } : c)));
  return true;
}

export function useChannelDrag(): ChannelDrag {
  const [overId, setOverId] = useState<string | null>(null);
  const dragged = useRef<string | null>(null);
  return {
    overId,
    onDragStart: (e, id) => {
      dragged.current = id;
      e.dataTransfer.effectAllowed = 'move';
      e.dataTransfer.setData('text/plain', id);
    },
    onDragOver: (e, id) => {
      e.preventDefault();
      setOverId(id);
    },
    onDragLeave: () => setOverId(null),
    onDrop: (e, id) => {
      e.preventDefault();
      setOverId(null);
      const from = dragged.current;
      dragged.current = null;
      if (from && from !== id) dropChannel(from, id);
    },
  };
}
