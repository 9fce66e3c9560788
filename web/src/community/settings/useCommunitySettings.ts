// The community settings dialog's own state: which section is shown (kept while the dialog is
// closed), what the user may do there, and dissolving the community.
import { useState } from 'react';
import { useAppStore } from '../../store';
import { communitySettingsGates } from '../adminGates';
import { dissolveCommunity } from '../useSidebarActions';

export type CommunitySection = 'info' | 'permissions' | 'roles' | 'members' | 'delete';

export function useCommunitySettings(serverId: string, onClose: () => void) {
  const community = useAppStore((s) => s.servers.find((c) => c.id === serverId) ?? null);
  const userId = useAppStore((s) => s.serverUser?.id);
  const [section, setSection] = useState<CommunitySection>('info');
  const [dissolving, setDissolving] = useState(false);
  const gates = communitySettingsGates(community);

  const dissolve = async () => {
    if (!community || !gates.isOwner || dissolving) return;
    setDissolving(true);
    const ok = await dissolveCommunity(community, 'server');
    setDissolving(false);
    if (!ok) return;
    const s = useAppStore.getState();
    s.setCurrentServer(s.servers[0]?.id ?? '');
    setSection('info');
    onClose();
  };

  return {
    community,
    userId: userId === undefined || userId === null ? '' : String(userId),
    gates,
    // The dissolve panel belongs to the owner only, like its entry.
    section: section === 'delete' && !gates.isOwner ? 'info' : section,
    setSection,
    dissolving,
    dissolve: () => void dissolve(),
  };
}
