// What a section without its page shows.
import { Construction } from 'lucide-react';

export function SectionPlaceholder() {
  return (
    <div className="settings-placeholder" data-testid="settings-placeholder">
      <Construction size={40} className="settings-placeholder__icon" />
      <h3 className="settings-placeholder__title"></h3>
      <p className="settings-placeholder__text">功能开发中...</p>
    </div>
  );
}
