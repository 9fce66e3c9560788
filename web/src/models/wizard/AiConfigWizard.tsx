// The full-window AI configuration wizard: a detection screen, then (without a configured
// provider) the form that tests a key before saving it to the local gateway.
import { useEffect, useRef } from 'react';
import { Loader2 } from 'lucide-react';
import { WindowStrip } from '../../frame';
import { KeyTestButton, KeyTestNotes } from '../form/KeyTest';
import { ProviderFields } from '../form/ProviderFields';
import { FOCUS_DELAY_MS, useAiWizard } from './useAiWizard';
import '../models.css';
import './wizard.css';

export interface AiConfigWizardProps {
  onComplete: () => void;
}

export function AiConfigWizard({ onComplete }: AiConfigWizardProps) {
  const w = useAiWizard(onComplete);
  const keyRef = useRef<HTMLInputElement>(null);
  const { form } = w;

  useEffect(() => {
    if (w.screen !== 'config') return;
    const t = setTimeout(() => keyRef.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(t);
  }, [w.screen]);

  if (w.screen === 'detect') {
    return (
      <div className="wizard-screen" role="main" aria-label="正在初始化汐朵" data-testid="wizard-detect">
        <WindowStrip />
        <div className="wizard-center">
          <div className="wizard-emblem" aria-hidden="true">🤖</div>
          <h1 className="wizard-title">正在初始化汐朵</h1>
          <p className="wizard-subtitle">正在检测 OpenClaw Gateway 连接与可用模型</p>
          <Loader2 size={28} className="mc-spin wizard-spinner" />
          <p className="wizard-wait">请稍候…</p>
        </div>
      </div>
    );
  }

  const testing = form.test.status === 'testing';
  return (
    <div className="wizard-screen" role="main" aria-label="AI 配置向导" data-testid="wizard-config">
      <WindowStrip />
      <div className="wizard-center">
        <div className="wizard-card tdr-scroll">
          <div className="wizard-emblem wizard-emblem--small" aria-hidden="true">⚡</div>
          <h1 className="wizard-title">AI 配置向导</h1>
          <p className="wizard-subtitle">配置 AI 模型提供商以激活汐朵的智能功能</p>

          <ProviderFields
            form={form}
            providers={w.providers}
            keyRef={keyRef}
            onKeyEnter={() => {
              if (!testing) void form.runTest();
            }}
          />

          <KeyTestNotes
            test={form.test}
            passedText="连接测试通过！API Key 有效。"
            saveMessage={w.saveMessage}
            testIds={{ passed: 'wizard-test-passed', failed: 'wizard-test-message', save: 'wizard-save-message' }}
          />

          <div className="wizard-actions">
            <KeyTestButton test={form.test} disabled={!form.key} onTest={() => void form.runTest()} markPassed testId="wizard-test" />
            <button
              type="button"
              className="tdr-btn tdr-btn--primary"
              data-testid="wizard-save"
              disabled={!w.canSave}
              onClick={() => void w.save()}
            >
              {w.saving ? <Loader2 size={15} className="mc-spin" /> : null}
              {w.saving ? '保存中...' : '完成配置'}
            </button>
          </div>

          <p className="wizard-footnote">此配置将写入本机 OpenClaw Gateway，用于驱动汐朵的 AI 功能。</p>
          <button type="button" className="wizard-skip" data-testid="wizard-skip" onClick={w.skip}>
            跳过，稍后配置
          </button>
        </div>
      </div>
    </div>
  );
}
