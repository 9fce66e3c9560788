import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { PermissionExplanation } from './PermissionExplanation';

describe('PermissionExplanation', () => {
  it('opens on the Owner card; one card open at a time; clicking the open card closes it', () => {
    render(<PermissionExplanation />);
    const heads = () => screen.getAllByRole('button');
    const expanded = () => heads().map((b) => b.getAttribute('aria-expanded'));
    expect(heads().map((b) => b.textContent)).toEqual(['👑5 级团主', '🎖️4 级社团管理员', '🛡️3 级频道管理员', '👤2 级普通成员', '👁️1 级观察员']);
    expect(expanded()).toEqual(['true', 'false', 'false', 'false', 'false']);
    expect(screen.getByText('• 可增删分类和频道')).toBeTruthy();
    fireEvent.click(heads()[3]);
    expect(expanded()).toEqual(['false', 'false', 'false', 'true', 'false']);
    fireEvent.click(heads()[3]);
    expect(expanded()).toEqual(['false', 'false', 'false', 'false', 'false']);
  });
});
