// The sidebar's own confirmation: it stays open while its action runs, and when the action fails.
import { useState } from 'react';
import { ConfirmPanel } from '../frame';
import type { PendingConfirm } from './sidebarTypes';

export interface SidebarConfirmDialogProps {
  request: PendingConfirm;
  onCancel: () => void;
  /** The action is done (or did not ask to stay open). */
  onDone: () => void;
}

export function SidebarConfirmDialog({ request, onCancel, onDone }: SidebarConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    try {
      const result = await request.onConfirm();
      if (result !== false) onDone();
    } finally {
      setBusy(false);
    }
  };
  return (
    <ConfirmPanel
      title={request.title}
      message={request.message}
      confirmText={request.confirmText}
      danger
      busy={busy}
      onConfirm={() => void run()}
      onCancel={onCancel}
      testId="sidebar-confirm"
    />
  );
}
