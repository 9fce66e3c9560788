import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { AiConfigWizardPlaceholder } from './placeholders';

describe('wizard stand-in', () => {
  it('carries the drag strip with the window buttons', () => {
    render(<AiConfigWizardPlaceholder onComplete={() => {}} />);
    const strip = screen.getByTestId('window-strip');
    expect(strip.hasAttribute('data-drag-region')).toBe(true);
    for (const label of ['最小化', '最大化', '关闭']) expect(within(strip).getByLabelText(label)).toBeTruthy();
  });
});
