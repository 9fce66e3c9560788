// Reordering communities on the rail by drag and drop. The new order shows at once and is saved to
// the cloud afterwards; a failed save is only logged and the local order stays.
import { useCallback, useRef, useState, type DragEvent } from 'react';
import { cloudClient } from '../cloud';
import { useAppStore } from '../store';
import { moveCommunity, sortOrderItems } from './channelList';

export interface CommunityDrag {
  overId: string | null;
  onDragStart: (e: DragEvent, id: string) => void;
  onDragOver: (e: DragEvent, id: string) => void;
  onDragLeave: (id: string) => void;
  onDrop: (e: DragEvent, id: string) => void;
  onDragEnd: () => void;
  /** The rail itself accepts drops between icons. */
  onRailDragOver: (e: DragEvent) => void;
}

export async function saveCommunityOrder(items: { id: string; sort_order: number }[]): Promise<void> {
  try {
    await cloudClient.reorderCommunities(items);
  } catch (e) {
    console.error('[Sidebar] Failed to persist server order:', e);
  }
}

export function useCommunityDrag(): CommunityDrag {
  const [overId, setOverId] = useState<string | null>(null);
  // Outside the render state, so that the end of the drag sees them at once.
  const dragged = useRef<string | null>(null);
  const lastHovered = useRef<string | null>(null);

  const move = useCallback((targetId: string) => {
    const from = dragged.current;
    dragged.current = null;
    lastHovered.current = null;
    if (!from) return;
    const next = moveCommunity(useAppStore.getState().servers, from, targetId);
    if (!next) return;
    useAppStore.getState().setServers(next);
    void saveCommunityOrder(sortOrderItems(next));
  }, []);

  return {
    overId,
    onDragStart: (e, id) => {
      dragged.current = id;
      lastHovered.current = null;
      e.dataTransfer.effectAllowed = 'move';
      e.dataTransfer.setData('text/plain', id);
    },
    onDragOver: (e, id) => {
      e.preventDefault();
      if (!dragged.current || id === dragged.current) return;
      setOverId(id);
      lastHovered.current = id;
    },
    onDragLeave: () => setOverId(null),
    onDrop: (e, id) => {
      e.preventDefault();
      e.stopPropagation();
      setOverId(null);
      if (!dragged.current || dragged.current === id) {
        dragged.current = null;
        return;
      }
      move(id);
    },
    onDragEnd: () => {
      setOverId(null);
      const target = lastHovered.current;
      if (dragged.current && target && target !== dragged.current) move(target);
      else dragged.current = null;
    },
    onRailDragOver: (e) => {
      if (dragged.current) e.preventDefault();
    },
  };
}
