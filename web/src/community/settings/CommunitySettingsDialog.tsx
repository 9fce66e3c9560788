// "社团设置": a community's profile, the permission levels, its identity groups, its members and,
// for the owner, dissolving it. Renders nothing while closed but keeps its state.
import { Info, Shield, Tags, Trash2, Users, type LucideIcon } from 'lucide-react';
import { ModalShell } from '../../frame';
import { IdentityGroupManager } from '../identity/IdentityGroupManager';
import { PermissionExplanation } from '../PermissionExplanation';
import type { CommunitySettingsDialogProps } from '../settingsDialogProps';
import { DissolvePanel } from './DissolvePanel';
import { MembersSection } from './MembersSection';
import { ProfileSection } from './ProfileSection';
import { useCommunityMembers } from './useCommunityMembers';
import { useCommunityProfile } from './useCommunityProfile';
import { useCommunitySettings, type CommunitySection } from './useCommunitySettings';
import '../admin.css';

const ENTRIES: readonly { key: CommunitySection; label: string; icon: LucideIcon }[] = [
  { key: 'info', label: '社团资料', icon: Info },
  { key: 'permissions', label: '权限管理', icon: Shield },
  { key: 'roles', label: '身份组', icon: Tags },
  { key: 'members', label: '社团成员', icon: Users },
];

export function CommunitySettingsDialog({ isOpen, serverId, onClose }: CommunitySettingsDialogProps) {
  const settings = useCommunitySettings(serverId, onClose);
  const { community, gates, section, setSection } = settings;
  // Held here, mounted while closed, so that the edit values and the member list survive reopening.
  const profile = useCommunityProfile(community);
  const members = useCommunityMembers(serverId, section === 'members');
  if (!isOpen) return null;

  const entry = (key: CommunitySection, label: string, Icon: LucideIcon, danger = false) => (
    <button
      key={key}
      type="button"
      className={`admin-nav__item${danger ? ' is-danger' : ''}${section === key ? ' is-active' : ''}`}
      aria-current={section === key || undefined}
      onClick={() => setSection(key)}
      data-testid={`community-section-${key}`}
    >
      <Icon size={16} />
      {label}
    </button>
  );

  return (
    <ModalShell isOpen onClose={onClose} title="社团设置" size="lg" className="admin-dialog">
      <div className="admin-frame" data-testid="community-settings">
        <nav className="admin-nav" aria-label="社团设置">
          {ENTRIES.map(({ key, label, icon }) => entry(key, label, icon))}
          {gates.isOwner ? (
            <>
              <div className="admin-nav__divider" role="separator" />
              {entry('delete', '解散社团', Trash2, true)}
            </>
          ) : null}
        </nav>
        <div className="admin-pane tdr-scroll">
          {section === 'info' ? <ProfileSection profile={profile} canEdit={gates.canEditProfile} /> : null}
          {section === 'permissions' ? <PermissionExplanation /> : null}
          {section === 'roles' ? <IdentityGroupManager guildId={serverId} canManage={gates.canManageGroups} /> : null}
          {section === 'members' ? <MembersSection serverId={serverId} members={members} gates={gates} userId={settings.userId} /> : null}
          {section === 'delete' ? (
            <DissolvePanel busy={settings.dissolving} onCancel={() => setSection('info')} onDissolve={settings.dissolve} />
          ) : null}
        </div>
      </div>
    </ModalShell>
  );
}
