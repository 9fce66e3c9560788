// The web-search keys of MiniMax and Tavily.
import { Search } from 'lucide-react';
import { PlainField } from '../form/PlainField';
import { ConfiguredKeyRow } from './ConfiguredKeyRow';
import { useSearchForm, type WebSearchState } from './useWebSearch';

export interface SearchSectionProps {
  search: WebSearchState;
}

const MINIMAX_LABEL = 'MiniMax Token Plan API Key';
const TAVILY_LABEL = 'Tavily Key';

export function SearchSection({ search }: SearchSectionProps) {
  const s = useSearchForm(search);
  return (
    <section className="mc-card" data-testid="search-section">
      <header className="mc-card__header">
        <div>
          <h2 className="mc-card__title">
            <Search size={18} /> 搜索配置
          </h2>
          <p className="mc-card__hint">为机器人的联网搜索提供 Key，配置了 MiniMax 时优先使用 MiniMax</p>
        </div>
      </header>
      <div className="mc-fields">
        {s.minimaxShown ? (
          <ConfiguredKeyRow label={MINIMAX_LABEL} masked={s.config.minimaxKeyMasked ?? ''} onEdit={s.editMinimax} />
        ) : (
          <label className="mc-field">
            <span className="mc-field__label">{MINIMAX_LABEL}</span>
            <PlainField
              className="mc-input"
              type="password"
              autoComplete="off"
              placeholder="sk-cp-..."
              resetKey={s.resetKey}
              onText={s.setMinimaxKey}
            />
          </label>
        )}
        {s.tavilyShown ? (
          <ConfiguredKeyRow label={TAVILY_LABEL} masked={s.config.tavilyKeyMasked ?? ''} onEdit={s.editTavily} />
        ) : (
          <label className="mc-field">
            <span className="mc-field__label">{TAVILY_LABEL}</span>
            <PlainField
              className="mc-input"
              type="password"
              autoComplete="off"
              placeholder="tvly-..."
              testId="tavily-key"
              resetKey={s.resetKey}
              onText={s.setTavilyKey}
            />
          </label>
        )}
        {s.showSaveArea ? (
          <div className="mc-actions">
            {s.editing ? (
              <button type="button" className="tdr-btn tdr-btn--ghost" onClick={s.cancel}>
                取消修改
              </button>
            ) : null}
            <button type="button" className="tdr-btn tdr-btn--primary" data-testid="search-save" disabled={s.saving} onClick={() => void s.save()}>
              {s.saving ? '保存中...' : '保存'}
            </button>
          </div>
        ) : null}
      </div>
    </section>
  );
}
