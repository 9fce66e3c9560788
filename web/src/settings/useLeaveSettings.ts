// Leaving the settings dialog for the community view or the direct-message view, or logging out.
import { useAppStore } from '../store';

export function useLeaveSettings(onClose: () => void) {
  const toCommunities = () => {
    const s = useAppStore.getState();
    if (s.lastCommunityChannelId) {
      s.setCurrentChannel(s.lastCommunityChannelId);
    } else {
      const community = s.servers.find((c) => c.id === s.currentServerId) ?? s.servers[0];
      const channel = community?.channels.find((n) => n.type !== 'category');
      if (channel) s.setCurrentChannel(channel.id);
    }
    s.setDmMode(false);
    onClose();
  };

  const toMessages = () => {
    const s = useAppStore.getState();
    s.setLastCommunityChannelId(s.currentChannelId);
    const last = s.lastDMChannelId ? s.dmChannels.find((d) => d.id === s.lastDMChannelId) : undefined;
    const target = last ?? s.dmChannels[0];
    if (target) s.setCurrentChannel(target.id);
    s.setDmMode(true);
    onClose();
  };

  const logout = () => {
    useAppStore.getState().logout();
    onClose();
  };

  return { toCommunities, toMessages, logout };
}
