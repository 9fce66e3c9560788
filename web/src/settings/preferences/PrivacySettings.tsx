// Settings page "privacy": privacy, security and data-use choices, held by the page while it is
// shown.
import { useState, type ReactNode } from 'react';
import { Activity, BarChart3, CheckCheck, Circle, Database, Download, Eye, Globe, KeyRound, Lock, MessageCircle, ShieldCheck, Smartphone, Sparkles } from 'lucide-react';
import { SettingsCard, showToast } from '../../frame';
import { SettingRow, SwitchRow } from '../ui/SwitchRow';
import { PageHead } from '../ui/PageHead';
import '../ui/systemPages.css';

export type DmPolicy = 'everyone' | 'friends' | 'none';

function Group({ title, icon, children }: { title: string; icon: ReactNode; children: ReactNode }) {
  return (
    <SettingsCard className="sys-group" icon={icon} title={title}>
      {children}
    </SettingsCard>
  );
}

export function PrivacySettings() {
  const [dmPolicy, setDmPolicy] = useState<DmPolicy>('friends');
  const [online, setOnline] = useState(true);
  const [readReceipts, setReadReceipts] = useState(true);
  const [activity, setActivity] = useState(true);
  const [twoStep, setTwoStep] = useState(false);
  const [loginCode, setLoginCode] = useState(false);
  const [ipGuard, setIpGuard] = useState(false);
  const [personalised, setPersonalised] = useState(true);
  const [analytics, setAnalytics] = useState(true);
  return (
    <div className="settings-page sys-page privacy-page" data-testid="privacy-page">
      <PageHead icon={<ShieldCheck size={20} />} title="隐私与安全" subtitle="管理你的隐私设置和安全选项" />
      <Group title="隐私控制" icon={<Eye size={16} />}>
        <SettingRow icon={<MessageCircle size={16} />} title="允许私信" description="谁可以给你发送私信">
          <select className="sys-select" aria-label="允许私信" value={dmPolicy} onChange={(e) => setDmPolicy(e.target.value as DmPolicy)}>
            <option value="everyone">所有人</option>
            <option value="friends">仅好友</option>
            <option value="none">不允许</option>
          </select>
        </SettingRow>
        <SwitchRow icon={<Circle size={16} />} title="显示在线状态" description="允许他人查看你的在线状态" checked={online} onChange={setOnline} />
        <SwitchRow icon={<CheckCheck size={16} />} title="显示阅读状态" description="发送消息时显示已读状态" checked={readReceipts} onChange={setReadReceipts} />
        <SwitchRow icon={<Activity size={16} />} title="活动状态" description="显示你正在做什么" checked={activity} onChange={setActivity} />
      </Group>
      <Group title="安全" icon={<KeyRound size={16} />}>
        <SwitchRow icon={<Smartphone size={16} />} title="两步验证" description="登录时需要输入手机验证码" checked={twoStep} onChange={setTwoStep} />
        <SwitchRow icon={<Lock size={16} />} title="登录验证码" description="每次登录发送验证码到手机" checked={loginCode} onChange={setLoginCode} />
        <SwitchRow icon={<Globe size={16} />} title="IP地址保护" description="陌生IP地址登录需要验证" checked={ipGuard} onChange={setIpGuard} />
      </Group>
      <Group title="数据使用" icon={<Database size={16} />}>
        <SwitchRow icon={<Sparkles size={16} />} title="个性化推荐" description="根据你的使用习惯推荐内容" checked={personalised} onChange={setPersonalised} />
        <SwitchRow icon={<BarChart3 size={16} />} title="分析数据" description="发送使用数据帮助改进产品" checked={analytics} onChange={setAnalytics} />
        <SettingRow icon={<Download size={16} />} title="使用数据下载" description="下载你的所有使用数据">
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={() => showToast('使用数据下载暂未开放', 'info')}>
            下载
          </button>
        </SettingRow>
      </Group>
    </div>
  );
}
