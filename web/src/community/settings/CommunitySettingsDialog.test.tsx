import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastHost } from '../../frame';
import { resetAppStore, useAppStore, type Community } from '../../store';
import { CommunitySettingsDialog } from './CommunitySettingsDialog';

const cloud = vi.hoisted(() => ({
  getMembers: vi.fn(),
  updateCommunity: vi.fn(),
  deleteCommunity: vi.fn(),
  removeMember: vi.fn(),
  getBots: vi.fn(),
  addBotToCommunity: vi.fn(),
  getIdentityGroups: vi.fn(),
  updateMemberPermission: vi.fn(),
}));
vi.mock('../../cloud', async (importOriginal) => ({ ...(await importOriginal<object>()), cloudClient: cloud }));

const community = (id: string, role: string, level: number): Community => ({
  id,
  name: `社团${id}`,
  icon: '',
  owner_id: 'me',
  role,
  permission_level: level,
  channels: [],
});
const MEMBERS = [
  { user_id: 'me', username: 'me', role: 'owner', permission_level: 5, online_status: 'online' },
  { user_id: 'jie', username: 'jie', role: 'member', permission_level: 2, online_status: 'offline' },
  { user_id: 'bot1', username: 'bot', role: 'bot', user_type: 'bot' },
];

function show(servers: Community[]) {
  useAppStore.setState({ servers, currentServerId: servers[0].id, serverUser: { id: 'me', username: 'me' } });
  const onClose = vi.fn();
  const view = render(
    <>
      <CommunitySettingsDialog isOpen serverId={servers[0].id} onClose={onClose} />
      <ToastHost />
    </>,
  );
  return { onClose, view };
}
const entries = () => [...screen.getByRole('navigation').querySelectorAll('button')].map((b) => b.textContent);
const rightClick = (id: string) => fireEvent.contextMenu(screen.getByTestId(`community-member-${id}`), { clientX: 5, clientY: 5 });

beforeEach(() => {
  resetAppStore();
  vi.clearAllMocks();
  cloud.getMembers.mockResolvedValue(MEMBERS);
  cloud.deleteCommunity.mockResolvedValue({ success: true });
  cloud.removeMember.mockResolvedValue({ success: true });
  cloud.addBotToCommunity.mockResolvedValue({ success: true });
  cloud.getBots.mockResolvedValue({
    devices: [{ device_id: 'd', device_name: '电脑', bots: Array.from({ length: 6 }, (_, i) => ({ bot_id: `b${i}`, name: `机器人${i}` })) }],
  });
});

describe('CommunitySettingsDialog', () => {
  it('the owner sees five entries and the invite and add-bot buttons; a plain member four and neither', async () => {
    show([community('c', 'owner', 5)]);
    expect(entries()).toEqual(['社团资料', '权限管理', '身份组', '社团成员', '解散社团']);
    fireEvent.click(screen.getByTestId('community-section-members'));
    await screen.findByTestId('community-member-jie');
    expect(screen.getByTestId('open-invite')).toBeTruthy();
    expect(screen.getByTestId('open-add-bots')).toBeTruthy();
    expect(screen.getByTestId('member-counters').textContent).toBe('1 在线1 离线1 机器人共 3 名');
  });

  it("a plain member's member menu holds only what the cloud would accept", async () => {
    show([community('c', 'member', 2)]);
    expect(entries()).toEqual(['社团资料', '权限管理', '身份组', '社团成员']);
    expect(screen.queryByTestId('community-save')).toBeNull();
    fireEvent.click(screen.getByTestId('community-section-members'));
    await screen.findByTestId('community-member-jie');
    expect(screen.queryByTestId('open-invite')).toBeNull();
    rightClick('jie');
    const menu = screen.getByTestId('member-menu').parentElement as HTMLElement;
    expect(within(menu).queryByText('移出社团')).toBeNull();
    expect(within(menu).queryByText('更改权限')).toBeNull();
    expect(within(menu).queryByText('加入频道')).toBeNull();
    expect(within(menu).getByText('复制成员ID')).toBeTruthy();
  });

  it('removing a member asks first, then drops the row without reloading', async () => {
    show([community('c', 'owner', 5)]);
    fireEvent.click(screen.getByTestId('community-section-members'));
    await screen.findByTestId('community-member-jie');
    rightClick('me');
    expect(screen.queryByTestId('member-menu-remove')).toBeNull();
    fireEvent.mouseDown(document.body);
    rightClick('jie');
    fireEvent.click(screen.getByTestId('member-menu-remove'));
    expect(cloud.removeMember).not.toHaveBeenCalled();
    fireEvent.click(within(screen.getByTestId('remove-member-confirm')).getByText('确认移除'));
    await waitFor(() => expect(screen.queryByTestId('community-member-jie')).toBeNull());
    expect(cloud.removeMember).toHaveBeenCalledWith('c', 'jie');
    expect(cloud.getMembers).toHaveBeenCalledTimes(1);
  });

  it('selects at most five bots and adds them one after the other in that order', async () => {
    show([community('c', 'owner', 5)]);
    fireEvent.click(screen.getByTestId('community-section-members'));
    fireEvent.click(await screen.findByTestId('open-add-bots'));
    await screen.findByTestId('add-bot-b0');
    for (const i of [3, 0, 1, 2, 4, 5]) fireEvent.click(screen.getByTestId(`add-bot-b${i}`));
    expect(screen.getByText('已选 5/5 个机器人')).toBeTruthy();
    expect((screen.getByTestId('add-bot-b5') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTestId('add-bots-submit'));
    await waitFor(() => expect(screen.queryByTestId('add-bots-dialog')).toBeNull());
    expect(cloud.addBotToCommunity.mock.calls.map((c) => c[1])).toEqual(['b3', 'b0', 'b1', 'b2', 'b4']);
  });

  it('dissolving the last community leaves none and an empty current id; a failure stays with a toast', async () => {
    cloud.deleteCommunity.mockRejectedValueOnce(new Error('服务繁忙'));
    const { onClose } = show([community('c', 'owner', 5)]);
    fireEvent.click(screen.getByTestId('community-section-delete'));
    fireEvent.click(screen.getByTestId('dissolve-confirm'));
    expect(await screen.findByText('解散失败：服务繁忙')).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('dissolve-confirm'));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(useAppStore.getState().servers).toEqual([]);
    expect(useAppStore.getState().currentServerId).toBe('');
  });
});
