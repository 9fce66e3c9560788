// The connection test of a key form: its button, and the notes under the form with the test's
// answer and a failed save. Used by the wizard and the add-provider and change-key dialogs.
import { CheckCircle2, Loader2, XCircle } from 'lucide-react';
import type { TestState } from './useProviderForm';

export interface KeyTestButtonProps {
  test: TestState;
  /** Nothing to test yet (no key typed). */
  disabled: boolean;
  onTest: () => void;
  /** Show a passed test on the button itself ("测试通过"). */
  markPassed?: boolean;
  testId?: string;
}

export function KeyTestButton({ test, disabled, onTest, markPassed = false, testId }: KeyTestButtonProps) {
  const testing = test.status === 'testing';
  const passed = markPassed && test.status === 'success';
  return (
    <button
      type="button"
      className={`tdr-btn ${passed ? 'tdr-btn--success-soft' : 'tdr-btn--secondary'}`}
      data-testid={testId}
      disabled={disabled || testing}
      onClick={onTest}
    >
      {testing ? <Loader2 size={15} className="mc-spin" /> : passed ? <CheckCircle2 size={15} /> : null}
      {testing ? '测试中...' : passed ? '测试通过' : '测试连接'}
    </button>
  );
}

export interface KeyTestNotesProps {
  test: TestState;
  /** The text of a passed test; the test's own answer when absent. */
  passedText?: string;
  saveMessage: string;
  /** data-testid of each note, where a test reads them. */
  testIds?: { passed?: string; failed?: string; save?: string };
}

export function KeyTestNotes({ test, passedText, saveMessage, testIds = {} }: KeyTestNotesProps) {
  return (
    <>
      {test.status === 'success' ? (
        <p className="mc-note mc-note--success" data-testid={testIds.passed}>
          <CheckCircle2 size={15} /> {passedText ?? test.message}
        </p>
      ) : null}
      {test.status === 'failed' && test.message ? (
        <p className="mc-note mc-note--error" data-testid={testIds.failed}>
          <XCircle size={15} /> {test.message}
        </p>
      ) : null}
      {saveMessage ? (
        <p className="mc-note mc-note--error" data-testid={testIds.save}>
          <XCircle size={15} /> {saveMessage}
        </p>
      ) : null}
    </>
  );
}
