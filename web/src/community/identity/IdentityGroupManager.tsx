// The section "身份组" of the community settings: the community's identity groups in their order,
// with create, edit, delete and move for those who may manage them.
import { Bot, ChevronDown, ChevronUp, Pencil, Plus, ShieldAlert, Tags, Trash2 } from 'lucide-react';
import { IdentityGroupDialog } from './IdentityGroupDialog';
import { useIdentityGroups } from './useIdentityGroups';
import './identityGroups.css';

export interface IdentityGroupManagerProps {
  guildId: string;
  /** Creating, editing, deleting and moving are offered (a community admin or the owner). */
  canManage?: boolean;
}

export function IdentityGroupManager({ guildId, canManage = true }: IdentityGroupManagerProps) {
  const g = useIdentityGroups(guildId);

  return (
    <section className="group-manager" data-testid="identity-group-manager">
      <header className="admin-section__head">
        <div>
          <h3 className="admin-section__title">身份组</h3>
          <p className="admin-section__hint">身份组用于成员列表的展示颜色和分组</p>
          <p className="admin-section__hint">与权限无关</p>
        </div>
        {canManage ? (
          <button type="button" className="tdr-btn tdr-btn--primary" onClick={g.openCreate} data-testid="group-add">
            <Plus size={16} />
            添加身份组
          </button>
        ) : null}
      </header>
      {!canManage ? <p className="admin-note">仅社团管理员和团主可以管理身份组。</p> : null}

      {g.loading && g.groups.length === 0 ? (
        <div className="admin-spinner" aria-label="加载中" />
      ) : g.loadError ? (
        <div className="admin-failure" role="alert">
          <ShieldAlert size={28} />
          <span>{g.loadError}</span>
          <button type="button" className="tdr-btn tdr-btn--secondary" onClick={() => void g.load()}>
            重试
          </button>
        </div>
      ) : g.groups.length === 0 ? (
        <div className="admin-empty">
          <Tags size={28} />
          <strong>暂无身份组</strong>
          {canManage ? <span>点击上方按钮创建第一个身份组</span> : null}
        </div>
      ) : (
        <ol className="group-list" data-testid="group-list">
          {g.groups.map((group, i) => (
            <li key={group.id} className="group-row" data-testid={`group-${group.id}`}>
              {canManage ? (
                <span className="group-row__move">
                  <button type="button" title="上移" aria-label="上移" disabled={i === 0} onClick={() => void g.move(i, -1)}>
                    <ChevronUp size={14} />
                  </button>
                  <button type="button" title="下移" aria-label="下移" disabled={i === g.groups.length - 1} onClick={() => void g.move(i, 1)}>
                    <ChevronDown size={14} />
                  </button>
                </span>
              ) : null}
              <span className="group-row__dot" style={{ background: group.color }} />
              <span className="group-row__text">
                <span className="group-row__name">
                  <span style={{ color: group.color }}>{group.name}</span>
                  {group.is_default_bot ? (
                    <span className="group-row__badge">
                      <Bot size={12} />
                      默认
                    </span>
                  ) : null}
                </span>
                <span className="group-row__id">{group.id}</span>
              </span>
              {canManage && !group.is_default_bot ? (
                <span className="group-row__actions">
                  <button type="button" className="tdr-icon-btn" title="编辑身份组" aria-label="编辑身份组" onClick={() => g.openEdit(group)}>
                    <Pencil size={15} />
                  </button>
                  <button
                    type="button"
                    className="tdr-icon-btn group-row__delete"
                    title="删除身份组"
                    aria-label="删除身份组"
                    onClick={() => void g.remove(group)}
                  >
                    <Trash2 size={15} />
                  </button>
                </span>
              ) : null}
            </li>
          ))}
        </ol>
      )}

      {g.createOpen ? (
        <IdentityGroupDialog
          draft={g.createDraft}
          onDraft={g.setCreateDraft}
          error={g.dialogError}
          busy={g.busy}
          onSubmit={() => void g.submitCreate()}
          onClose={g.closeCreate}
        />
      ) : null}
      {g.editing ? (
        <IdentityGroupDialog
          group={g.editing.group}
          draft={g.editing}
          onDraft={g.setEditDraft}
          error={g.dialogError}
          busy={g.busy}
          onSubmit={() => void g.submitEdit()}
          onClose={g.closeEdit}
        />
      ) : null}
    </section>
  );
}
