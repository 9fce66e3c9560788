// The dialog that creates an identity group, or edits one (name and colour).
import { ModalShell } from '../../frame';
import { ColorSwatches } from './ColorSwatches';
import type { IdentityGroup } from './identityGroup';
import type { GroupDraft } from './useIdentityGroups';

export interface IdentityGroupDialogProps {
  /** The group being edited; a new group when absent. */
  group?: IdentityGroup;
  draft: GroupDraft;
  onDraft: (draft: GroupDraft) => void;
  error: string;
  busy: boolean;
  onSubmit: () => void;
  onClose: () => void;
}

export function IdentityGroupDialog({ group, draft, onDraft, error, busy, onSubmit, onClose }: IdentityGroupDialogProps) {
  const editing = group !== undefined;
  const blocked = busy || !draft.name.trim();
  const footer = (
    <>
      <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
        取消
      </button>
      <button type="button" className="tdr-btn tdr-btn--primary" disabled={blocked} onClick={onSubmit} data-testid="group-dialog-submit">
        {editing ? (busy ? '保存中...' : '保存') : busy ? '创建中...' : '确定'}
      </button>
    </>
  );
  return (
    <ModalShell isOpen onClose={onClose} title={editing ? '编辑身份组' : '添加身份组'} size="sm" footer={footer}>
      <div className="group-dialog" data-testid="group-dialog">
        <p className="group-dialog__lead">
          {editing ? `修改身份组的名称和颜色。ID: ${group.id}` : '创建新的身份组。身份组用于成员展示，与权限无关。'}
        </p>
        <label className="admin-field">
          <span className="admin-field__label">身份组名称</span>
          <input
            className="admin-input"
            value={draft.name}
            placeholder="例如：核心成员、元老..."
            autoFocus
            data-testid="group-name"
            onChange={(e) => onDraft({ ...draft, name: e.target.value })}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && !blocked) onSubmit();
            }}
          />
        </label>
        <div className="admin-field">
          <span className="admin-field__label">选择颜色</span>
          <ColorSwatches value={draft.color} onChange={(color) => onDraft({ ...draft, color })} showName={!editing} />
        </div>
        {error ? (
          <div className="admin-error" role="alert" data-testid="group-dialog-error">
            {error}
          </div>
        ) : null}
      </div>
    </ModalShell>
  );
}
