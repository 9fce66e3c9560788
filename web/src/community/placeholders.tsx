// Stand-ins for the dialogs that the sidebar opens but other parts of the community client provide
// (community and channel settings). Each says plainly that its feature is not available yet;
// ./slots.ts is where the real ones replace them.
import { ModalShell } from '../frame';

function PendingFeature({ title, onClose }: { title: string; onClose: () => void }) {
  return (
    <ModalShell
      isOpen
      onClose={onClose}
      title={title}
      size="sm"
      footer={
        <button type="button" className="tdr-btn tdr-btn--primary" onClick={onClose}>
          知道了
        </button>
      }
    >
      <p className="pending-feature" data-testid="pending-feature">
        此功能即将推出，敬请期待。
      </p>
    </ModalShell>
  );
}

export interface CommunitySettingsDialogProps {
  isOpen: boolean;
  serverId: string;
  onClose: () => void;
}

export function CommunitySettingsPlaceholder({ isOpen, onClose }: CommunitySettingsDialogProps) {
  return isOpen ? <PendingFeature title="社团设置" onClose={onClose} /> : null;
}

export interface ChannelSettingsDialogProps {
  isOpen: boolean;
  serverId: string;
  channelId: string;
  channelName: string;
  onClose: () => void;
}

export function ChannelSettingsPlaceholder({ isOpen, channelName, onClose }: ChannelSettingsDialogProps) {
  return isOpen ? <PendingFeature title={channelName ? `频道设置 · ${channelName}` : '频道设置'} onClose={onClose} /> : null;
}
