// "添加视频模型": a video model of a cloud provider and its own key, verified before it is added.
import { useState } from 'react';
import { Loader2 } from 'lucide-react';
import { ModalShell } from '../../frame';
import { Dropdown } from '../form/Dropdown';
import { KeyInput } from '../form/KeyInput';
import type { VideoOption, VideoOptionGroup } from './videoList';

export interface AddVideoModelDialogProps {
  groups: VideoOptionGroup[];
  providerName: (id: string) => string;
  busy: boolean;
  onClose: () => void;
  onSubmit: (option: VideoOption, key: string) => void;
}

export function AddVideoModelDialog({ groups, providerName, busy, onClose, onSubmit }: AddVideoModelDialogProps) {
  const [groupId, setGroupId] = useState(groups[0]?.provider ?? '');
  const group = groups.find((g) => g.provider === groupId);
  const [modelId, setModelId] = useState(groups[0]?.options[0]?.model ?? '');
  const option = group?.options.find((o) => o.model === modelId);
  const [key, setKey] = useState('');
  const [showKey, setShowKey] = useState(false);
  const ready = !!group && !!option && key.trim() !== '';

  return (
    <ModalShell
      onClose={onClose}
      title="添加视频模型"
      size="sm"
      footer={
        groups.length > 0 ? (
          <>
            <button type="button" className="tdr-btn tdr-btn--secondary" onClick={onClose}>
              取消
            </button>
            <button
              type="button"
              className="tdr-btn tdr-btn--primary"
              data-testid="add-video-submit"
              disabled={!ready || busy}
              onClick={() => option && onSubmit(option, key)}
            >
              {busy ? <Loader2 size={15} className="mc-spin" /> : null}
              {busy ? '验证中...' : '验证并添加'}
            </button>
          </>
        ) : undefined
      }
    >
      {groups.length === 0 ? (
        <p className="mc-empty">服务端没有可用的视频模型（kind='video'）</p>
      ) : (
        <div className="mc-dialog mc-fields">
          <div className="mc-field">
            <span className="mc-field__label">模型提供商</span>
            <Dropdown
              label="模型提供商"
              value={group ? providerName(group.provider) : ''}
              selectedKey={groupId}
              items={groups.map((g) => ({ key: g.provider, label: providerName(g.provider), detail: `${g.options.length} 个模型` }))}
              onPick={(id) => {
                setGroupId(id);
                setModelId(groups.find((g) => g.provider === id)?.options[0]?.model ?? '');
              }}
            />
          </div>
          <div className="mc-field">
            <span className="mc-field__label">模型</span>
            <Dropdown
              label="模型"
              testId="video-model-select"
              value={option?.name ?? '选择模型'}
              selectedKey={modelId}
              items={(group?.options ?? []).map((o) => ({ key: o.model, label: o.name, detail: o.model }))}
              onPick={setModelId}
            />
          </div>
          <div className="mc-field">
            <span className="mc-field__label">API Key</span>
            <KeyInput
              testId="video-key-input"
              onChange={setKey}
              shown={showKey}
              onToggleShown={() => setShowKey(!showKey)}
              placeholder="输入你的 API Key"
            />
            <p className="mc-hint">不同厂商的 Key 不通用，每个模型单独填。保存前会先验证连通性。</p>
          </div>
        </div>
      )}
    </ModalShell>
  );
}
