// Deleting the account: asked twice, then the session ends and the settings dialog closes.
import { cloudClient } from '../../cloud';
import { askConfirm, DATA_DELETION_SECOND_QUESTION, showToast } from '../../frame';
import { useAppStore } from '../../store';

export function useDeleteAccount(userId: string, onClose: () => void) {
  return async () => {
    const first = await askConfirm({ title: '注销账号', message: '确定要注销账号吗？此操作不可逆！', confirmText: '注销', danger: true });
    if (!first || !(await askConfirm(DATA_DELETION_SECOND_QUESTION))) return;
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
