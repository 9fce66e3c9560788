// Settings page "notifications": four switches, held by the page while it is shown.
import { useState } from 'react';
import { Bell, Hash, MessageSquare, Volume2, VolumeX } from 'lucide-react';
import { SwitchRow } from '../ui/SwitchRow';
import { PageHead } from '../ui/PageHead';
import '../ui/systemPages.css';

export function NotificationSettings() {
  const [enabled, setEnabled] = useState(true);
  const [sound, setSound] = useState(true);
  const [mentions, setMentions] = useState(false);
  const [directMessages, setDirectMessages] = useState(true);
  return (
    <div className="settings-page sys-page" data-testid="notifications-page">
      <PageHead icon={<Bell size={20} />} title="通知设置" subtitle="自定义你的通知偏好" />
      <section className="settings-card sys-group">
        <SwitchRow icon={<Bell size={16} />} title="启用通知" description="接收新消息和活动通知" checked={enabled} onChange={setEnabled} />
        <SwitchRow
          icon={sound ? <Volume2 size={16} /> : <VolumeX size={16} />}
          title="提示音"
          description="收到消息时播放提示音"
          checked={sound}
          onChange={setSound}
        />
        <SwitchRow icon={<Hash size={16} />} title="@提及通知" description="有人@你时发送通知" checked={mentions} onChange={setMentions} />
        <SwitchRow
          icon={<MessageSquare size={16} />}
          title="私信通知"
          description="接收私信消息通知"
          checked={directMessages}
          onChange={setDirectMessages}
        />
      </section>
    </div>
  );
}
