// The settings dialog's sections, in the order the navigation lists them. A section whose page
// is not part of this build shows the dialog's placeholder.
import type { ReactNode } from 'react';
import {
  Bell,
  Bot,
  Cpu,
  Headphones,
  Link2,
  Palette,
  RefreshCw,
  Settings,
  Shield,
  ShieldCheck,
  User,
  Users,
  Wrench,
  type LucideIcon,
} from 'lucide-react';
import { AccountSection, ProfilePage } from '../account';
import { BrowserConnectionSection } from '../browser';

/** What a page may be given. */
export interface SectionContext {
  userId: string;
  onClose: () => void;
}

export interface SettingsSection {
  key: string;
  label: string;
  icon: LucideIcon;
  /** The page; none while the page is not available yet. */
  render?: (ctx: SectionContext) => ReactNode;
}

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
  { key: 'profile', label: '个人资料', icon: User, render: ({ userId }) => <ProfilePage userId={userId} /> },
  {
    key: 'account',
    label: '账号设备',
    icon: ShieldCheck,
    render: ({ userId, onClose }) => <AccountSection userId={userId} onClose={onClose} />,
  },
  { key: 'bots', label: '我的机器人', icon: Bot },
  { key: 'friends', label: '我的好友', icon: Users },
  { key: 'support', label: '客服团队', icon: Headphones },
  {
    key: 'rovarazuru',
    label: '智连中枢',
    icon: Link2,
    // The WeCom and official-account page takes this slot and renders the browser connection as
    // its last section; until that page arrives the section stands here alone.
    render: () => (
      <div className="settings-page">
        <BrowserConnectionSection />
      </div>
    ),
  },
  { key: 'version', label: '版本升级', icon: RefreshCw },
  { key: 'modelconfig', label: '模型配置', icon: Cpu },
  { key: 'troubleshoot', label: '异常处理', icon: Wrench },
  { key: 'appearance', label: '外观', icon: Palette },
  { key: 'notifications', label: '通知', icon: Bell },
  { key: 'privacy', label: '隐私与安全', icon: Shield },
  { key: 'advanced', label: '高级', icon: Settings },
];

export function findSection(key: string): SettingsSection | undefined {
  return SETTINGS_SECTIONS.find((s) => s.key === key);
}
