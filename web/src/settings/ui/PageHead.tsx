// The heading of a system settings page: an icon, the title and one line under it.
import type { ReactNode } from 'react';

export function PageHead({ icon, title, subtitle }: { icon: ReactNode; title: string; subtitle: string }) {
  return (
    <header className="sys-head">
      <span className="sys-head__icon">{icon}</span>
      <div>
        <h2 className="settings-page__title">{title}</h2>
        <p className="settings-page__subtitle">{subtitle}</p>
      </div>
    </header>
  );
}
