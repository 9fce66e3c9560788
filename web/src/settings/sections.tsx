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
import {
  AdvancedSettings,
  AppearancePage,
  NotificationSettings,
  PrivacySettings,
  TroubleshootPage,
  VersionPage,
} from './screens';
import { ModelConfigPage } from '../models';
import { FriendsPage, ServiceTeamPage } from '../community';
import { MyBotsPage, RovarazUru } from '../bots';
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
  { key: 'bots', label: '我的机器人', icon: Bot, render: ({ userId }) => <MyBotsPage userId={userId} /> },
  { key: 'friends', label: '我的好友', icon: Users, render: ({ userId }) => <FriendsPage userId={userId} /> },
  { key: 'support', label: '客服团队', icon: Headphones, render: () => <ServiceTeamPage /> },
  {
    key: 'rovarazuru',
    label: '智连中枢',
    icon: Link2,
    render: ({ userId }) => <RovarazUru userId={userId} footer={<BrowserConnectionSection />} />,
  },
  { key: 'version', label: '版本升级', icon: RefreshCw, render: () => <VersionPage /> },
  { key: 'modelconfig', label: '模型配置', icon: Cpu, render: () => <ModelConfigPage /> },
  { key: 'troubleshoot', label: '异常处理', icon: Wrench, render: () => <TroubleshootPage /> },
  { key: 'appearance', label: '外观', icon: Palette, render: () => <AppearancePage /> },
  { key: 'notifications', label: '通知', icon: Bell, render: () => <NotificationSettings /> },
  { key: 'privacy', label: '隐私与安全', icon: Shield, render: () => <PrivacySettings /> },
  { key: 'advanced', label: '高级', icon: Settings, render: () => <AdvancedSettings /> },
];

export function findSection(key: string): SettingsSection | undefined {
  return SETTINGS_SECTIONS.find((s) => s.key === key);
}
