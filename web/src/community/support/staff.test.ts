import { describe, expect, it } from 'vitest';
import { splitStaff } from './staff';

describe('support staff', () => {
  it('splits people from bots in the cloud order; a missing type is a bot; an empty name is "客服" and the id end', () => {
    const { bots, humans } = splitStaff([
      { bot_id: '300000001', bot_name: '客服小朵', avatar_url: '/b.png', member_type: 'bot', online_status: 'online' },
      { bot_id: '100007', bot_name: '', member_type: 'human', online_status: 'offline' },
      { bot_id: '300000042', bot_name: 'X' },
    ]);
    expect(bots.map((b) => [b.id, b.username, b.avatar])).toEqual([
      ['300000001', '客服小朵', '/b.png'],
      ['300000042', 'X', undefined],
    ]);
    expect(humans.map((h) => [h.id, h.username, h.onlineStatus])).toEqual([['100007', '客服07', 'offline']]);
    expect(splitStaff(null)).toEqual({ bots: [], humans: [] });
  });
});
