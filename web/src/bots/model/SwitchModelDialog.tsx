// "切换模型": shows an agent's current model and sets another of the configured ones.
import { useState } from 'react';
import { Check, ChevronDown, Loader2 } from 'lucide-react';
import { ModalShell } from '../../frame';
import { currentModelLabel, refOf } from './modelRef';
import { useSwitchModel } from './useSwitchModel';
import '../bots.css';

export interface SwitchModelDialogProps {
  agentId: string;
  onClose: () => void;
  onSaved: () => void;
}

export function SwitchModelDialog({ agentId, onClose, onSaved }: SwitchModelDialogProps) {
  const s = useSwitchModel(agentId, onSaved, onClose);
  const [listOpen, setListOpen] = useState(false);
  const chosen = s.options?.find((o) => refOf(o) === s.choice);
  return (
    <ModalShell
      isOpen
      onClose={onClose}
      title="切换模型"
      size="sm"
      className="bot-dialog"
      footer={
        <>
          <button type="button" className="tdr-btn tdr-btn--ghost" onClick={onClose}>
            取消
          </button>
          <button type="button" className="tdr-btn tdr-btn--primary" disabled={s.busy} onClick={() => void s.confirm()}>
            {s.busy ? <Loader2 size={15} className="bot-spin" /> : null}
            {s.busy ? '切换中...' : '确定'}
          </button>
        </>
      }
    >
      <div className="bot-model">
        <div className="bot-field">
          <span className="bot-field__label">当前模型</span>
          <div className="bot-model__current" data-testid="current-model">
            {currentModelLabel(s.current, s.options ?? [])}
          </div>
        </div>
        <div className="bot-field">
          <span className="bot-field__label">切换为：</span>
          <button type="button" className="bot-model__select" aria-expanded={listOpen} onClick={() => setListOpen((o) => !o)}>
            <span>{chosen?.name ?? '选择模型'}</span>
            <ChevronDown size={16} />
          </button>
          {listOpen ? (
            <div className="bot-model__list" role="listbox">
              {s.options === null ? (
                <div className="bot-model__empty">加载中...</div>
              ) : s.options.length === 0 ? (
                <div className="bot-model__empty">暂无已配置 Key 的模型</div>
              ) : (
                s.options.map((o) => (
                  <button
                    key={refOf(o)}
                    type="button"
                    role="option"
                    aria-selected={refOf(o) === s.choice}
                    className="bot-model__option"
                    onClick={() => {
                      s.setChoice(refOf(o));
                      setListOpen(false);
                    }}
                  >
                    <span>{o.name}</span>
                    {o.isDefault ? <span className="bot-model__default">默认</span> : null}
                    {refOf(o) === s.choice ? <Check size={14} /> : null}
                  </button>
                ))
              )}
            </div>
          ) : null}
        </div>
      </div>
    </ModalShell>
  );
}
