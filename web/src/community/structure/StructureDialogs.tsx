// The dialogs with which the sidebar changes the structure of the user's communities: create or join
// a community, create a category or a channel, move a channel to a category, rename, delete.
import { FolderInput, FolderPlus, Hash, Pencil } from 'lucide-react';
import type { Community } from '../../store';
import { findNodeName } from '../channelList';
import type { PendingConfirm, SidebarDialog } from '../sidebarTypes';
import { CommunityCreateDialog } from './CommunityCreateDialog';
import { StructurePanel } from './StructurePanel';
import { useCreateCommunity } from './useCreateCommunity';
import { useStructureDialogs } from './useStructureDialogs';
import type { CategoryOption } from './structureActions';

export interface StructureDialogsProps {
  dialog: SidebarDialog | null;
  community: Community | null;
  onClose: () => void;
  /** The sidebar's confirmation dialog, for the deletions. */
  confirm: (request: PendingConfirm) => void;
}

function CategoryPicker(p: { categories: CategoryOption[]; value: string; onChange: (id: string) => void; noneText: string; emptyText: string }) {
  if (p.categories.length === 0) return <div className="structure__empty">{p.emptyText}</div>;
  return (
    <select className="structure__select" value={p.value} data-testid="structure-category" onChange={(e) => p.onChange(e.target.value)}>
      <option value="">{p.noneText}</option>
      {p.categories.map((c) => (
        <option key={c.id} value={c.id}>
          {c.name}
        </option>
      ))}
    </select>
  );
}

export function StructureDialogs({ dialog, community, onClose, confirm }: StructureDialogsProps) {
  const s = useStructureDialogs(dialog, community, onClose, confirm);
  const create = useCreateCommunity(onClose);
  const nameField = (placeholder: string) => (
    <input
      autoFocus
      className="structure__input"
      placeholder={placeholder}
      value={s.name}
      data-testid="structure-name"
      onChange={(e) => s.setName(e.target.value)}
    />
  );
  const submit = () => void s.submit();

  switch (dialog?.type) {
    case 'addCommunity':
      return <CommunityCreateDialog open c={create} />;
    case 'addCategory':
      return (
        <StructurePanel icon={<FolderPlus size={20} />} title="创建分类" line="将频道分组管理，提高组织效率" actionText="创建" actionDisabled={!s.trimmed} onAction={submit} onCancel={s.cancel} testId="structure-add-category">
          {nameField('输入分类名称')}
        </StructurePanel>
      );
    case 'addChannel':
      return (
        <StructurePanel icon={<Hash size={20} />} title="创建频道" line="建立一个新的聊天频道，开始团队协作" actionText="创建" actionDisabled={!s.trimmed || !s.chosen} onAction={submit} onCancel={s.cancel} testId="structure-add-channel">
          {nameField('输入频道名称')}
          <span className="structure__label">关联分类</span>
          <CategoryPicker categories={s.categories} value={s.chosen} onChange={s.setChosen} noneText="请选择分类" emptyText="请先创建分类" />
        </StructurePanel>
      );
    case 'changeCategory': {
      const channelName = findNodeName(community, dialog.channelId) || '此频道';
      return (
        <StructurePanel icon={<FolderInput size={20} />} title="关联分类" line={`为「${channelName}」选择归属分类`} actionText="确定" onAction={submit} onCancel={s.cancel} testId="structure-change-category">
          <span className="structure__label">分类</span>
          <CategoryPicker categories={s.categories} value={s.chosen} onChange={s.setChosen} noneText="无分类" emptyText="暂无可用分类" />
        </StructurePanel>
      );
    }
    case 'rename':
      return (
        <StructurePanel icon={<Pencil size={20} />} title="重命名" line="输入新的名称" actionText="确认" actionDisabled={!s.trimmed} onAction={submit} onCancel={s.cancel} testId="structure-rename">
          {nameField('输入新名称')}
        </StructurePanel>
      );
    default:
      return null;
  }
}
