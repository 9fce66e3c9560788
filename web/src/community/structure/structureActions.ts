// What the structure dialogs send: each change goes to the cloud first and reaches the store only
// after the cloud answered. Each answers true when the dialog may close.
import { cloudClient, type CloudRecord } from '../../cloud';
import { showToast } from '../../frame';
import { errorText, textOf } from '../../shared';
import { useAppStore, type ChannelNode } from '../../store';
import { dissolveCategory, moveChannel } from './treeEdits';

export interface CategoryOption {
  id: string;
  name: string;
}

/** The selected community's categories for the pickers; empty on failure. */
export async function loadCategories(communityId: string): Promise<CategoryOption[]> {
  try {
    const answer: unknown = await cloudClient.getCategories(communityId);
    console.log('[loadCategories] community:', communityId, 'answer:', JSON.stringify(answer), 'is list:', Array.isArray(answer));
    return Array.isArray(answer) ? (answer as CloudRecord[]).map((c) => ({ ...c, id: textOf(c.id), name: textOf(c.name) })) : [];
  } catch (e) {
    console.error('[loadCategories] Failed to load categories:', e);
    return [];
  }
}

/** The created category, or null (a toast says why). */
export async function createCategory(communityId: string, name: string): Promise<CategoryOption | null> {
  console.log('[handleAddCategory] community:', communityId, 'name:', name);
  let created: CloudRecord;
  try {
    created = await cloudClient.createCategory(communityId, name);
    console.log('[handleAddCategory] answer:', JSON.stringify(created));
  } catch (e) {
    showToast(`创建分类失败：${errorText(e, '请重试')}`);
    return null;
  }
  if (!created?.id) {
    showToast('创建分类失败：服务器返回数据异常');
    return null;
  }
  const node: ChannelNode = { ...created, id: textOf(created.id), name: textOf(created.name), channels: [], type: 'category', category_id: undefined };
  useAppStore.getState().addCategory(communityId, node);
  return { id: node.id, name: node.name };
}

export async function createChannel(communityId: string, name: string, categoryId: string): Promise<boolean> {
  if (!categoryId) {
    showToast('请先创建分类');
    return false;
  }
  console.log('[handleAddChannel] community:', communityId, 'name:', name, 'category:', categoryId);
  let created: CloudRecord;
  try {
    created = await cloudClient.createChannel(communityId, name, 'group', categoryId);
    console.log('[handleAddChannel] answer:', JSON.stringify(created));
  } catch (e) {
    showToast(`创建频道失败：${errorText(e, '请重试')}`);
    return false;
  }
  if (!created?.id) {
    showToast('创建频道失败：服务器返回数据异常');
    return false;
  }
  useAppStore.getState().addChannel(communityId, { ...created, id: textOf(created.id), name: textOf(created.name) });
  return true;
}

/**
 * Moves a channel to a category ("" for none). The tree changes in place: the selected community and
 * the open conversation stay as they are.
 */
export async function changeCategory(communityId: string | null, channelId: string | undefined, categoryId: string): Promise<boolean> {
  if (!communityId) {
    showToast('修改分类失败：未选择社团');
    return false;
  }
  if (!channelId) {
    showToast('修改分类失败：频道ID丢失');
    return false;
  }
  try {
    await cloudClient.updateChannel(channelId, { category_id: categoryId });
  } catch (e) {
    showToast(`修改分类失败：${errorText(e, '未知错误')}`);
    return false;
  }
  useAppStore.getState().editChannelTree(communityId, (tree) => moveChannel(tree, channelId, categoryId));
  return true;
}

/** Renames a category or a channel; a failure is shown. The dialog closes either way. */
export async function renameNode(communityId: string, id: string, kind: 'category' | 'channel', name: string): Promise<void> {
  const s = useAppStore.getState();
  try {
    if (kind === 'category') {
      await cloudClient.updateCategory(id, { name });
      s.renameCategory(communityId, id, name);
    } else {
      await cloudClient.updateChannel(id, { name });
      s.renameChannel(communityId, id, name);
    }
  } catch (e) {
    showToast(errorText(e, '重命名失败'));
  }
}

/** Deletes a category; its channels stay, as channels outside any category. */
export async function deleteCategory(communityId: string, id: string): Promise<boolean> {
  try {
    await cloudClient.deleteCategory(id);
  } catch (e) {
    console.error('Failed to delete category:', e);
    showToast('删除失败，请重试');
    return false;
  }
  useAppStore.getState().editChannelTree(communityId, (tree) => dissolveCategory(tree, id));
  return true;
}

/** Deletes a channel; the open conversation is left as it is. */
export async function deleteChannel(communityId: string, id: string): Promise<boolean> {
  try {
    await cloudClient.deleteChannel(id);
  } catch (e) {
    console.error('Failed to delete channel:', e);
    showToast('删除失败，请重试');
    return false;
  }
  useAppStore.getState().deleteChannel(communityId, id);
  return true;
}
