// "导出聊天记录": saves a conversation's whole history, as the cloud writes it, to a text file at a
// path the user may change. While it runs nothing closes it; afterwards only "完成" and the veil do.
import { CheckCircle2, Download, FileText, Loader2, X } from 'lucide-react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from '../../frame';
import { useChatExport } from './useChatExport';
import '../dialog.css';
import './export.css';

export interface ExportChatDialogProps {
  channelId: string;
  channelName: string;
  onClose: () => void;
}

export function ExportChatDialog({ channelId, channelName, onClose }: ExportChatDialogProps) {
  const x = useChatExport(channelId, channelName);
  useEscapeLayer(() => {
    if (!x.exporting) onClose();
  });
  return createPortal(
    <div
      className="community-backdrop community-backdrop--blur"
      data-testid="export-veil"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget && x.done) onClose();
      }}
    >
      <div className="export-panel community-panel" role="dialog" aria-modal="true" aria-label="导出聊天记录" data-testid="export-dialog">
        <header className="export-panel__head">
          <FileText size={20} className="export-panel__icon" />
          <h2 className="export-panel__title">导出聊天记录</h2>
          {x.exporting ? null : (
            <button type="button" className="tdr-icon-btn" aria-label="关闭" title="关闭" onClick={onClose}>
              <X size={18} />
            </button>
          )}
        </header>
        {x.done ? (
          <>
            <div className="export-box export-box--success" data-testid="export-status">
              <CheckCircle2 size={16} />
              <span>{x.status}</span>
            </div>
            <div className="export-panel__actions">
              <button type="button" className="tdr-btn tdr-btn--primary" data-testid="export-done" onClick={onClose}>
                完成
              </button>
            </div>
          </>
        ) : (
          <>
            <label className="export-field">
              <span className="export-field__label">保存路径</span>
              <input
                className="export-field__input"
                value={x.path}
                placeholder="~/Desktop/聊天记录.txt"
                disabled={x.exporting}
                spellCheck={false}
                data-testid="export-path"
                onChange={(e) => x.setPath(e.target.value)}
              />
            </label>
            <p className="export-panel__channel">频道: {channelName}</p>
            {x.status ? (
              <div className="export-box export-box--info" data-testid="export-status">
                {x.exporting ? <Loader2 size={16} className="export-spin" /> : null}
                <span>{x.status}</span>
              </div>
            ) : null}
            {x.error ? (
              <div className="export-box export-box--error" role="alert" data-testid="export-error">
                <span>{x.error}</span>
              </div>
            ) : null}
            <div className="export-panel__actions">
              <button type="button" className="tdr-btn tdr-btn--ghost" disabled={x.exporting} onClick={onClose}>
                取消
              </button>
              <button
                type="button"
                className="tdr-btn tdr-btn--primary"
                data-testid="export-confirm"
                disabled={x.exporting || !x.path.trim()}
                onClick={() => void x.run()}
              >
                <Download size={15} />
                {x.exporting ? '导出中...' : '确认导出'}
              </button>
            </div>
          </>
        )}
      </div>
    </div>,
    document.body,
  );
}
