// Deleting the account: asked twice, then the session ends and the settings dialog closes.
import { cloudClient } from '../../cloud';
import { askConfirm } from '../../frame';
import { showToast } from '../../frame';
import { useAppStore } from '../../store';

export function useDeleteAccount(userId: string, onClose: () => void) {
  return async () => {
    const first = await askConfirm({
      title: '注销账号',
      message: '确定要注销账号吗？此操作不可逆！',
      confirmText: '注销',
      danger: true,
    });
    if (!first) return;
    const second = await askConfirm({
      title: '再次确认',
      message: '再次确认：所有数据将被永久删除！',
      confirmText: '确认删除',
      danger: true,
    });
    if (!second) return;
    try {
      await cloudClient.deleteAccount(userId);
      useAppStore.getState().logout();
      onClose();
    } catch (err) {
      console.warn('[AccountSection] deleteAccount failed:', err);
      showToast('注销账号失败', 'error');
    }
  };
}
