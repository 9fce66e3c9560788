// What the store shows before the first login replaces it.
import type { Community, StoredMessage } from './types';

const HOUR = 3_600_000;

export function demoCommunity(): Community {
  return {
    id: 'server-1',
    name: '汐朵社区',
    icon: '',
    owner_id: '',
    role: 'member',
    permission_level: 2,
    channels: [
      {
        id: 'cat-1',
        name: '项目开发',
        type: 'category',
        channels: [
          { id: 'ch-1', name: '总览', type: 'group', category_id: 'cat-1', unreadCount: 3 },
          { id: 'ch-2', name: '桌面端开发', type: 'group', category_id: 'cat-1' },
          { id: 'ch-3', name: '后端开发', type: 'group', category_id: 'cat-1' },
        ],
      },
      {
        id: 'cat-2',
        name: '运营',
        type: 'category',
        channels: [{ id: 'ch-4', name: '日常聊天', type: 'group', category_id: 'cat-2' }],
      },
      { id: 'dm-1', name: '林晓', type: 'dm' },
      { id: 'dm-2', name: '周舟', type: 'dm', unreadCount: 1 },
    ],
  };
}

export function demoMessages(now: number): Record<string, StoredMessage[]> {
  return {
    'ch-2': [
      {
        id: 'msg-1',
        senderId: 'demo-linxiao',
        senderName: '林晓',
        isBot: false,
        content: '桌面端的新配色方案定下来了吗？',
        timestamp: now - HOUR,
      },
      {
        id: 'msg-2',
        senderId: 'demo-zhouzhou',
        senderName: '周舟',
        isBot: true,
        content: '定了，我把色值整理一下发出来。',
        timestamp: now - HOUR + 100_000,
      },
      {
        id: 'msg-3',
        senderId: 'demo-linxiao',
        senderName: '林晓',
        isBot: false,
        content: '配色：背景 #1E1F22，侧边栏 #2B2D31，消息区 #313338，主色调 #5865F2。',
        timestamp: now - HOUR + 200_000,
      },
    ],
  };
}
