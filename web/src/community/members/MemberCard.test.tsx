import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { resetAppStore, useAppStore, type Community, type MemberEntry } from '../../store';
import { MemberCard } from './MemberCard';

const cloud = vi.hoisted(() => ({
  removeChannelMember: vi.fn(),
  removeMember: vi.fn(),
  updateMemberPermission: vi.fn(),
  updateMemberIdentityGroup: vi.fn(),
  getIdentityGroups: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const member = (over: Partial<MemberEntry> = {}): MemberEntry => ({ id: 'm1', name: 'lin', memberType: 'user', permissionLevel: 4, ...over });

function show(role: string, m: MemberEntry, channelId?: string) {
  useAppStore.setState({
    servers: [{ id: 'c', name: 'c', icon: '', owner_id: 'o', role, permission_level: 5, channels: [] } as Community],
    currentServerId: 'c',
    currentChannelId: 'open',
    serverUser: { id: 'me', username: 'me' },
  });
  const onClose = vi.fn();
  const onFeedback = vi.fn();
  render(<MemberCard x={10} y={10} member={m} channelId={channelId} onClose={onClose} onFeedback={onFeedback} />);
  return { onClose, onFeedback };
}

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
  cloud.removeChannelMember.mockResolvedValue({ success: true });
  cloud.updateMemberPermission.mockResolvedValue({ success: true });
  cloud.updateMemberIdentityGroup.mockResolvedValue({ success: true });
  cloud.getIdentityGroups.mockResolvedValue([
    { id: 'g1', name: '核心成员', color: '#EF4444' },
    { id: 'g2', name: '设计组', color: '#3B82F6' },
  ]);
});

describe('MemberCard', () => {
  it('shows the member with the level label; a denied entry only reports "noPermission" and closes', () => {
    const { onClose, onFeedback } = show('admin', member({ permissionLevel: 5, name: 'owner' }));
    expect(screen.getByTestId('member-card').textContent).toContain('团主');
    const entry = screen.getByTestId('card-removeCommunity');
    expect(entry.dataset.state).toBe('denied');
    expect(entry.getAttribute('title')).toBe('权限不足');
    fireEvent.click(entry);
    expect(onFeedback).toHaveBeenCalledWith({ type: 'noPermission' });
    expect(onClose).toHaveBeenCalled();
    expect(cloud.removeMember).not.toHaveBeenCalled();
  });

  it("the owner's level picker for a community admin offers the three lower levels and sends the choice", async () => {
    const { onFeedback } = show('owner', member());
    fireEvent.click(screen.getByTestId('card-changePermission'));
    const picker = screen.getByTestId('level-picker');
    expect([...picker.querySelectorAll('[data-testid^="level-choice-"]')].map((b) => b.textContent)).toEqual(['频道管理员', '普通成员', '观察员']);
    fireEvent.click(screen.getByTestId('level-choice-1'));
    await waitFor(() => expect(onFeedback).toHaveBeenCalledWith({ type: 'permissionChanged', memberId: 'm1' }));
    expect(cloud.updateMemberPermission).toHaveBeenCalledWith('c', 'm1', 1);
  });

  it('the group picker marks the current group inert and reports the chosen one', async () => {
    const { onFeedback } = show('owner', member({ identityGroupId: 'g1' }));
    fireEvent.click(screen.getByTestId('card-changeIdentityGroup'));
    fireEvent.click(await screen.findByTestId('group-choice-g1'));
    expect(cloud.updateMemberIdentityGroup).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('group-choice-g2'));
    await waitFor(() =>
      expect(onFeedback).toHaveBeenCalledWith({
        type: 'identityGroupChanged',
        memberId: 'm1',
        identityGroupId: 'g2',
        identityGroupName: '设计组',
        identityGroupColor: '#3B82F6',
      }),
    );
  });

  it("removes from the host's channel, not the open one, and reports a failure with its fixed text", async () => {
    const { onFeedback } = show('owner', member({ permissionLevel: 2 }), 'settings-channel');
    fireEvent.click(screen.getByTestId('card-removeChannel'));
    await waitFor(() => expect(onFeedback).toHaveBeenCalledWith({ type: 'removedChannel', memberId: 'm1' }));
    expect(cloud.removeChannelMember).toHaveBeenCalledWith('settings-channel', 'm1');
  });

  it('a refused call ends in "error" with the fixed text', async () => {
    cloud.removeChannelMember.mockRejectedValueOnce(new Error('权限不足'));
    const { onFeedback } = show('owner', member({ permissionLevel: 2 }));
    fireEvent.click(screen.getByTestId('card-removeChannel'));
    await waitFor(() => expect(onFeedback).toHaveBeenCalledWith({ type: 'error', message: '移出频道失败' }));
    expect(cloud.removeChannelMember).toHaveBeenCalledWith('open', 'm1');
  });

  it("one's own card: level and removals disabled, group and mute active", () => {
    const { onFeedback } = show('member', member({ id: 'me', permissionLevel: 2 }));
    const state = (a: string) => screen.getByTestId(`card-${a}`).dataset.state;
    expect(['changePermission', 'changeIdentityGroup', 'removeChannel', 'removeCommunity', 'mute'].map(state)).toEqual([
      'disabled',
      'active',
      'disabled',
      'disabled',
      'active',
    ]);
    fireEvent.click(screen.getByTestId('card-mute'));
    expect(onFeedback).toHaveBeenCalledWith({ type: 'info', message: '禁言功能开发中' });
  });
});
