// Signing a device out of the account, after the user confirms.
import { cloudClient } from '../../cloud';
import { askConfirm } from '../../frame';
import { deviceTitle } from './deviceDisplay';
import type { LoginSession } from './useAccountData';

export function useDeviceActions(userId: string, reload: () => Promise<void> | void) {
  const remove = async (session: LoginSession) => {
    try {
      await cloudClient.deleteSession(userId, session.id);
      await reload();
    } catch (err) {
      console.warn('[AccountSection] deleteSession failed:', err);
    }
  };

  /** The row's button and the information dialog. */
  const signOut = async (session: LoginSession) => {
    const ok = await askConfirm({
      title: '确认退出设备',
      message: `确定要退出设备「${deviceTitle(session)}」的登录吗？ 该设备将无法再接收消息和访问你的账户。`,
      cancelText: '取消',
      confirmText: '退出设备',
      danger: true,
    });
    if (ok) await remove(session);
  };

  /** The row's context menu. */
  const deleteFromMenu = async (session: LoginSession) => {
    const ok = await askConfirm({
      title: '删除设备',
      message: `确定要退出设备「${deviceTitle(session)}」的登录吗？`,
      confirmText: '删除',
      danger: true,
    });
    if (ok) await remove(session);
  };

  return { signOut, deleteFromMenu };
}
