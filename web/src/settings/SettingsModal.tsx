// The settings dialog: section navigation on the left, the chosen section's page on the right.
// Only the chosen page is mounted; choosing another section or closing drops it.
import { useState } from 'react';
import { X } from 'lucide-react';
import { useEscapeLayer } from '../frame';
import { useAppStore } from '../store';
import { SectionPlaceholder } from './SectionPlaceholder';
import { findSection } from './sections';
import { SettingsNav } from './SettingsNav';
import { useLeaveSettings } from './useLeaveSettings';
import './SettingsModal.css';

export interface SettingsModalProps {
  isOpen: boolean;
  onClose: () => void;
  defaultSection?: string;
  userId?: string;
}

export function SettingsModal({ isOpen, onClose, defaultSection = 'profile', userId }: SettingsModalProps) {
  if (!isOpen) return null;
  return <SettingsPanel onClose={onClose} defaultSection={defaultSection} userId={userId} />;
}

function SettingsPanel({ onClose, defaultSection, userId }: Omit<SettingsModalProps, 'isOpen'> & { defaultSection: string }) {
  const [section, setSection] = useState(defaultSection);
  const [openedOn, setOpenedOn] = useState(defaultSection);
  if (openedOn !== defaultSection) {
    // A new default while open moves the dialog to it.
    setOpenedOn(defaultSection);
    setSection(defaultSection);
  }
  const storeUserId = useAppStore((s) => s.serverUser?.id);
  const pageUserId = userId || (storeUserId ? String(storeUserId) : '');
  const leave = useLeaveSettings(onClose);
  // Like every other dialog: Escape closes it, unless a dialog opened over it takes the key.
  useEscapeLayer(onClose);

  const page = findSection(section)?.render?.({ userId: pageUserId, onClose });

  return (
    <div className="settings-layer" role="dialog" aria-modal="true" aria-label="用户设置" data-testid="settings-dialog">
      <div className="settings-backdrop" data-testid="settings-backdrop" onClick={onClose} />
      <div className="settings-panel">
        <SettingsNav
          current={section}
          onSelect={setSection}
          onLogout={leave.logout}
          onCommunities={leave.toCommunities}
          onMessages={leave.toMessages}
        />
        <main className="settings-content tdr-scroll" key={section}>
          {page ?? <SectionPlaceholder />}
        </main>
        <button type="button" className="settings-close" data-testid="settings-close" aria-label="关闭" title="关闭" onClick={onClose}>
          <X size={18} />
        </button>
      </div>
    </div>
  );
}
