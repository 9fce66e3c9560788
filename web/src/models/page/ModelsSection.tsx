// The configured AI models: one row per model, the default first, with the key shown masked.
import { useState } from 'react';
import { Cpu, Loader2, Plus, Trash2 } from 'lucide-react';
import type { ModelRow } from '../nativeCommands';
import { AddProviderDialog } from './AddProviderDialog';
import { ChangeKeyDialog } from './ChangeKeyDialog';
import { MAX_MODELS, type ModelList } from './useModelList';

export interface ModelsSectionProps {
  list: ModelList;
}

export function ModelsSection({ list }: ModelsSectionProps) {
  const [keyRow, setKeyRow] = useState<ModelRow | null>(null);
  const [adding, setAdding] = useState(false);
  const full = list.rows.length >= MAX_MODELS;
  return (
    <section className="mc-card" data-testid="models-section">
      <header className="mc-card__header">
        <div>
          <h2 className="mc-card__title">
            <Cpu size={18} /> 模型配置
          </h2>
          <p className="mc-card__hint">配置默认模型与备用模型（最多 5 个）</p>
        </div>
        <button
          type="button"
          className="tdr-btn tdr-btn--primary mc-card__action"
          data-testid="add-model"
          disabled={full}
          onClick={() => setAdding(true)}
        >
          <Plus size={15} /> 添加模型
        </button>
      </header>

      {list.loading ? (
        <p className="mc-empty">
          <Loader2 size={16} className="mc-spin" /> 加载中...
        </p>
      ) : list.rows.length === 0 ? (
        <p className="mc-empty">尚未配置模型，点击「添加模型」完成配置</p>
      ) : (
        <ul className="mc-rows" data-testid="model-rows">
          {list.rows.map((row) => (
            <li
              key={`${row.provider}/${row.model}`}
              className={`mc-row${row.isDefault ? ' is-default' : ''}`}
              data-testid="model-row"
            >
              <div className="mc-row__main">
                <div className="mc-row__title">
                  <span className="mc-row__name">{row.name}</span>
                  <span className="mc-row__provider">{list.providerName(row.provider)}</span>
                  {row.isDefault ? <span className="mc-badge mc-badge--accent">默认</span> : null}
                </div>
                <div className="mc-row__key">
                  API Key：<code data-testid="model-key">{row.apiKeyMasked}</code>
                </div>
              </div>
              <div className="mc-row__actions">
                {row.isDefault ? (
                  <button
                    type="button"
                    className="tdr-btn tdr-btn--secondary mc-btn-sm"
                    data-testid="change-key"
                    onClick={() => setKeyRow(row)}
                  >
                    修改
                  </button>
                ) : (
                  <>
                    <button
                      type="button"
                      className="tdr-btn tdr-btn--secondary mc-btn-sm"
                      data-testid="make-default"
                      onClick={() => void list.makeDefault(row)}
                    >
                      设为默认
                    </button>
                    <button
                      type="button"
                      className="tdr-icon-btn mc-danger-icon"
                      title="删除"
                      aria-label="删除"
                      data-testid="delete-model"
                      onClick={() => void list.remove(row)}
                    >
                      <Trash2 size={16} />
                    </button>
                  </>
                )}
              </div>
            </li>
          ))}
        </ul>
      )}

      {keyRow ? (
        <ChangeKeyDialog
          row={keyRow}
          providers={list.providers}
          providerName={list.providerName(keyRow.provider)}
          onClose={() => setKeyRow(null)}
          onSaved={() => void list.reloadRows()}
        />
      ) : null}
      {adding ? (
        <AddProviderDialog
          providers={list.providers}
          onClose={() => setAdding(false)}
          onSaved={() => void list.reloadRows()}
        />
      ) : null}
    </section>
  );
}
