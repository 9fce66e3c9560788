// "频道设置": a channel's name and description, its members with the member card, its bot rule, and
// deleting it (the community's owner) or leaving it (everyone else). Renders nothing while closed
// but keeps its state.
import { FileText, Hash, LogOut, ShieldCheck, Trash2, Users, type LucideIcon } from 'lucide-react';
import { ConfirmPanel, ModalShell } from '../../frame';
import type { ChannelSettingsDialogProps } from '../settingsDialogProps';
import { ChannelInfoTab } from './ChannelInfoTab';
import { ChannelMembersTab } from './ChannelMembersTab';
import { ChannelRulesTab } from './ChannelRulesTab';
import { useChannelMembers } from './useChannelMembers';
import { useChannelSettings, type ChannelTab } from './useChannelSettings';
import '../admin.css';

const TABS: readonly { key: ChannelTab; label: string; icon: LucideIcon }[] = [
  { key: 'info', label: '频道资料', icon: FileText },
  { key: 'members', label: '频道成员', icon: Users },
  { key: 'rules', label: '规则管理', icon: ShieldCheck },
];

export function ChannelSettingsDialog(props: ChannelSettingsDialogProps) {
  const settings = useChannelSettings(props);
  const members = useChannelMembers(props.channelId, settings.tab === 'members');
  if (!props.isOpen) return null;
  const { tab, setTab, gates } = settings;

  const title = (
    <span className="admin-title">
      <Hash size={18} />
      频道设置
    </span>
  );
  return (
    <ModalShell isOpen onClose={props.onClose} title={title} width={700} className="admin-dialog admin-dialog--channel">
      <div className="admin-frame admin-frame--channel" data-testid="channel-settings">
        <nav className="admin-nav admin-nav--narrow" aria-label="频道设置">
          {TABS.map(({ key, label, icon: Icon }) => (
            <button
              key={key}
              type="button"
              className={`admin-nav__item${tab === key ? ' is-active' : ''}`}
              aria-current={tab === key || undefined}
              onClick={() => setTab(key)}
              data-testid={`channel-tab-${key}`}
            >
              <Icon size={16} />
              {label}
            </button>
          ))}
          <div className="admin-nav__divider" role="separator" />
          {gates.isOwner ? (
            <button type="button" className="admin-nav__item is-danger" onClick={() => settings.setAskDelete(true)} data-testid="channel-delete">
              <Trash2 size={16} />
              删除频道
            </button>
          ) : (
            <button type="button" className="admin-nav__item is-danger" onClick={settings.leave} data-testid="channel-leave">
              <LogOut size={16} />
              退出频道
            </button>
          )}
        </nav>
        <div className="admin-pane tdr-scroll">
          {tab === 'info' ? <ChannelInfoTab settings={settings} /> : null}
          {tab === 'members' ? <ChannelMembersTab channelId={props.channelId} members={members} /> : null}
          {tab === 'rules' ? <ChannelRulesTab on={settings.allowBotAtMembers} canEdit={gates.canEdit} onFlip={settings.flipRule} /> : null}
        </div>
      </div>
      {settings.askDelete ? (
        <ConfirmPanel
          title="删除频道"
          message="删除后将无法恢复频道及其所有消息。此操作不可逆！"
          confirmText="确认删除"
          danger
          onCancel={() => settings.setAskDelete(false)}
          onConfirm={settings.remove}
          testId="channel-delete-confirm"
        />
      ) : null}
    </ModalShell>
  );
}
