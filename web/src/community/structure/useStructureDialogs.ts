// The state and work of the sidebar's structure dialogs: the one name field, the category list with
// the chosen category, and the submit of each dialog. A deletion asks through the sidebar's
// confirmation at once.
import { useEffect, useState } from 'react';
import type { Community } from '../../store';
import { findNodeName } from '../channelList';
import type { PendingConfirm, SidebarDialog } from '../sidebarTypes';
import { changeCategory, createCategory, createChannel, deleteCategory, deleteChannel, renameNode } from './structureActions';
import { useCategories } from './useCategories';

export function deleteRequest(dialog: SidebarDialog, community: Community, onDeleted: (id: string) => void): PendingConfirm {
  const id = dialog.channelId ?? '';
  const name = findNodeName(community, id) || '此频道';
  if (dialog.channelType === 'category') {
    return {
      title: '确认删除分类',
      message: `确定要删除分类 "${name}" 吗？分类下的频道不会被删除。`,
      confirmText: '删除',
      onConfirm: async () => {
        if (await deleteCategory(community.id, id)) onDeleted(id);
      },
    };
  }
  return {
    title: '确认删除频道',
    message: `确定要删除频道 "${name}" 吗？此操作不可逆！`,
    confirmText: '删除',
    onConfirm: async () => {
      await deleteChannel(community.id, id);
    },
  };
}

export function useStructureDialogs(dialog: SidebarDialog | null, community: Community | null, onClose: () => void, confirm: (r: PendingConfirm) => void) {
  const communityId = community?.id ?? null;
  const [name, setName] = useState('');
  const [chosen, setChosen] = useState('');
  const [openedFor, setOpenedFor] = useState<SidebarDialog | null>(null);
  const categories = useCategories(communityId, dialog);

  // Each opening: the chosen category is the one the dialog was opened with; rename starts with the name.
  if (dialog !== openedFor) {
    setOpenedFor(dialog);
    if (dialog?.type === 'addChannel' || dialog?.type === 'changeCategory') {
      console.log(`[${dialog.type} Modal] Opening — currentServerId:`, communityId, 'category:', dialog.categoryId);
      setChosen(dialog.categoryId ?? '');
    }
    if (dialog?.type === 'rename') setName(findNodeName(community, dialog.channelId));
  }

  useEffect(() => {
    if (dialog?.type !== 'delete' || !community) return;
    confirm(deleteRequest(dialog, community, categories.dropCategory));
    onClose();
  }, [dialog, community, confirm, onClose, categories.dropCategory]);

  const cancel = () => {
    setName('');
    setChosen('');
    onClose();
  };
  const done = () => {
    setName('');
    setChosen('');
    onClose();
  };
  const trimmed = name.trim();

  const submit = async () => {
    if (!dialog) return;
    if (dialog.type === 'addCategory') {
      if (!communityId || !trimmed) return;
      const created = await createCategory(communityId, trimmed);
      if (created) {
        categories.addCategory(created);
        done();
      }
    } else if (dialog.type === 'addChannel') {
      if (!communityId || !trimmed) return;
      if (await createChannel(communityId, trimmed, chosen)) done();
    } else if (dialog.type === 'changeCategory') {
      if (await changeCategory(communityId, dialog.channelId, chosen)) done();
    } else if (dialog.type === 'rename') {
      if (!trimmed || !dialog.channelId || !communityId) return;
      await renameNode(communityId, dialog.channelId, dialog.channelType === 'category' ? 'category' : 'channel', trimmed);
      done();
    }
  };

  return { name, setName, chosen, setChosen, categories: categories.categories, cancel, submit, trimmed };
}
