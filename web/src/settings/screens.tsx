// The settings dialog's own pages and the update dialog, each loaded from its own chunk when
// first shown.
import { lazyScreen } from '../shared';

export const AppearancePage = lazyScreen(() => import('./appearance/AppearancePage').then((m) => m.AppearancePage));
export const AdvancedSettings = lazyScreen(() => import('./preferences/AdvancedSettings').then((m) => m.AdvancedSettings));
export const NotificationSettings = lazyScreen(() =>
  import('./preferences/NotificationSettings').then((m) => m.NotificationSettings),
);
export const PrivacySettings = lazyScreen(() => import('./preferences/PrivacySettings').then((m) => m.PrivacySettings));
export const TroubleshootPage = lazyScreen(() => import('./troubleshoot/TroubleshootPage').then((m) => m.TroubleshootPage));
export const VersionPage = lazyScreen(() => import('./version/VersionPage').then((m) => m.VersionPage));
export const UpdateDialog = lazyScreen(() => import('./update/UpdateDialog').then((m) => m.UpdateDialog), { fallback: null });
