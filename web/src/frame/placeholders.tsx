// Stand-ins for screens that other areas provide (update dialog, AI wizard). They keep the frame's
// layout honest while those areas are not wired in: each shows plainly that its part is not
// available and pretends nothing.
import { Sparkles } from 'lucide-react';
import type { UpdateCheck } from './appServices';
import { WindowStrip } from './WindowControls';
import './placeholders.css';

export function UpdateDialogPlaceholder(_props: {
  updateInfo: UpdateCheck;
  platform: string;
  onClose: () => void;
  onUpdated?: () => void;
}) {
  return null;
}

export function AiConfigWizardPlaceholder({ onComplete }: { onComplete: () => void }) {
  return (
    <div className="placeholder-fullscreen">
      <WindowStrip className="placeholder-fullscreen__drag" />
      <div className="placeholder-fullscreen__card">
        <span className="placeholder-fullscreen__icon">
          <Sparkles size={28} />
        </span>
        <h1>AI 配置向导</h1>
        <p>尚未检测到可用的 AI 服务商配置，配置向导暂不可用。</p>
        <button type="button" className="tdr-btn tdr-btn--primary" data-testid="wizard-skip" onClick={onComplete}>
          跳过，稍后配置
        </button>
      </div>
    </div>
  );
}
