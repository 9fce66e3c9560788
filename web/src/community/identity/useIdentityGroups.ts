// The identity-group section's work: loading a community's groups, creating, editing, deleting and
// reordering them, and the state of its two dialogs.
import { useCallback, useEffect, useRef, useState } from 'react';
import { cloudClient } from '../../cloud';
import { showToast } from '../../frame';
import { errorText } from '../../shared';
import { editGroupNameError, moveGroup, newGroupNameError, toIdentityGroup, type IdentityGroup } from './identityGroup';
import { FIRST_GROUP_COLOR } from './palette';

export interface GroupDraft {
  name: string;
  color: string;
}

/** The groups of a community, in the cloud's order; throws the cloud's error. */
export async function fetchIdentityGroups(communityId: string): Promise<IdentityGroup[]> {
  const list = await cloudClient.getIdentityGroups(communityId);
  return (Array.isArray(list) ? list : []).map(toIdentityGroup);
}

const EMPTY_DRAFT: GroupDraft = { name: '', color: FIRST_GROUP_COLOR };

export function useIdentityGroups(guildId: string) {
  const [groups, setGroups] = useState<IdentityGroup[]>([]);
  const [loading, setLoading] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [createOpen, setCreateOpen] = useState(false);
  const [createDraft, setCreateDraft] = useState<GroupDraft>(EMPTY_DRAFT);
  const [editing, setEditing] = useState<(GroupDraft & { group: IdentityGroup }) | null>(null);
  const [busy, setBusy] = useState(false);
  const [dialogError, setDialogError] = useState('');
  const latest = useRef(0);

  const load = useCallback(async () => {
    if (!guildId) return;
    const ticket = ++latest.current;
    setLoading(true);
    setLoadError(null);
    try {
      const list = await fetchIdentityGroups(guildId);
      if (ticket === latest.current) setGroups(list);
    } catch (e) {
      if (ticket === latest.current) setLoadError(errorText(e, '加载身份组失败'));
    } finally {
      if (ticket === latest.current) setLoading(false);
    }
  }, [guildId]);

  useEffect(() => {
    void load();
  }, [load]);

  const openCreate = () => {
    setDialogError('');
    setCreateOpen(true);
  };

  const submitCreate = async () => {
    if (!createOpen || busy) return;
    const problem = newGroupNameError(createDraft.name, groups);
    if (problem) return setDialogError(problem);
    setBusy(true);
    try {
      await cloudClient.createIdentityGroup(guildId, { name: createDraft.name.trim(), color: createDraft.color });
      setCreateOpen(false);
      setCreateDraft(EMPTY_DRAFT);
      setDialogError('');
      void load();
    } catch (e) {
      setDialogError(errorText(e, '创建失败'));
    } finally {
      setBusy(false);
    }
  };

  const openEdit = (group: IdentityGroup) => {
    setDialogError('');
    setEditing({ group, name: group.name, color: group.color || FIRST_GROUP_COLOR });
  };

  const submitEdit = async () => {
    if (!editing || busy) return;
    const problem = editGroupNameError(editing.name);
    if (problem) return setDialogError(problem);
    setBusy(true);
    try {
      await cloudClient.updateIdentityGroup(guildId, editing.group.id, { name: editing.name.trim(), color: editing.color });
      setEditing(null);
      setDialogError('');
      void load();
    } catch (e) {
      setDialogError(errorText(e, '修改失败'));
    } finally {
      setBusy(false);
    }
  };

  const remove = async (group: IdentityGroup) => {
    try {
      await cloudClient.deleteIdentityGroup(guildId, group.id);
      void load();
    } catch (e) {
      console.error('Failed to delete identity group:', e);
      showToast(`删除身份组失败：${errorText(e)}`);
    }
  };

  const move = async (index: number, direction: -1 | 1) => {
    const next = moveGroup(groups, index, direction);
    if (!next) return;
    setGroups(next);
    try {
      await cloudClient.reorderIdentityGroups(guildId, next.map((g) => g.id));
    } catch (e) {
      console.warn('[IdentityGroupManager] Failed to save the group order:', e);
      showToast(`排序保存失败：${errorText(e)}`);
      void load();
    }
  };

  return {
    groups,
    loading,
    loadError,
    load,
    createOpen,
    createDraft,
    editing,
    busy,
    dialogError,
    openCreate,
    setCreateDraft: (draft: GroupDraft) => {
      setDialogError('');
      setCreateDraft(draft);
    },
    closeCreate: () => setCreateOpen(false),
    submitCreate,
    openEdit,
    setEditDraft: (draft: GroupDraft) => {
      setDialogError('');
      setEditing((e) => (e ? { ...e, ...draft } : e));
    },
    closeEdit: () => setEditing(null),
    submitEdit,
    remove,
    move,
  };
}
