// The dialog of `askConfirm`: title, message (line breaks kept), cancel and confirm.
import { useEffect, useState } from 'react';
import { answerConfirm, registerConfirmHost, type ConfirmRequest } from './confirm';
import { ConfirmPanel } from './ConfirmPanel';

export function ConfirmDialog() {
  const [request, setRequest] = useState<ConfirmRequest | null>(null);
  useEffect(() => registerConfirmHost(setRequest), []);
  if (!request) return null;
  return (
    <ConfirmPanel
      key={request.title + request.message}
      title={request.title}
      message={request.message}
      confirmText={request.confirmText}
      cancelText={request.cancelText}
      danger={request.danger}
      onConfirm={() => answerConfirm(true)}
      onCancel={() => answerConfirm(false)}
    />
  );
}

export default ConfirmDialog;
