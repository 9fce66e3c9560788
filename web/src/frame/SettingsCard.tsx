// A card of a settings page: a titled section, the title led by its icon (the pages' settingsPage.css).
import type { ReactNode } from 'react';

export interface SettingsCardProps {
  title: ReactNode;
  icon?: ReactNode;
  /** Classes beside "settings-card", and beside "settings-card__title" for the title. */
  className?: string;
  titleClassName?: string;
  children?: ReactNode;
}

export function SettingsCard({ title, icon, className, titleClassName, children }: SettingsCardProps) {
  return (
    <section className={className ? `settings-card ${className}` : 'settings-card'}>
      <h3 className={titleClassName ? `settings-card__title ${titleClassName}` : 'settings-card__title'}>
        {icon}
        {title}
      </h3>
      {children}
    </section>
  );
}
