// The advanced page's two resets, each asked first: "重置所有设置" drops the stored login;
// "恢复出厂设置", asked twice, clears the page's whole local storage.
import { askConfirm, DATA_DELETION_SECOND_QUESTION, showToast } from '../../frame';
import { safeLocalStorage } from '../../store';

export const AUTH_KEY = 'tidaro-auth';

export async function resetAllSettings(): Promise<void> {
  const ok = await askConfirm({ title: '重置所有设置', message: '确定要重置所有设置吗？', confirmText: '重置', danger: true });
  if (!ok) return;
  safeLocalStorage.removeItem(AUTH_KEY);
  showToast('已重置所有设置，请刷新页面', 'success');
}

export async function factoryReset(): Promise<void> {
  const first = await askConfirm({ title: '恢复出厂设置', message: '确定要恢复出厂设置吗？此操作不可逆！', confirmText: '恢复', danger: true });
  if (!first || !(await askConfirm(DATA_DELETION_SECOND_QUESTION))) return;
  try {
    localStorage.clear();
  } catch {
    // storage unavailable: nothing kept there to clear
  }
  showToast('已恢复出厂设置，请重启应用', 'success');
}
