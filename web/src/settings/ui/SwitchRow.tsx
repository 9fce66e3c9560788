// One settings row: an icon, a title over a one-line description, and at the right an on/off
// switch (or any other control given as `children`).
import type { ReactNode } from 'react';

export interface SettingRowProps {
  icon: ReactNode;
  title: string;
  description: string;
  danger?: boolean;
  testId?: string;
  children: ReactNode;
}

export function SettingRow({ icon, title, description, danger, testId, children }: SettingRowProps) {
  return (
    <div className={`sys-row${danger ? ' sys-row--danger' : ''}`} data-testid={testId}>
      <span className="sys-row__icon">{icon}</span>
      <span className="sys-row__text">
        <span className="sys-row__title">{title}</span>
        <span className="sys-row__desc" title={description}>
          {description}
        </span>
      </span>
      {children}
    </div>
  );
}

export interface SwitchRowProps extends Omit<SettingRowProps, 'children'> {
  checked: boolean;
  onChange: (checked: boolean) => void;
}

export function SwitchRow({ checked, onChange, ...row }: SwitchRowProps) {
  return (
    <SettingRow {...row}>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={row.title}
        className="sys-switch"
        onClick={() => onChange(!checked)}
      />
    </SettingRow>
  );
}
