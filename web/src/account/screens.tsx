// The account pages of the settings dialog, each loaded from its own chunk when first shown.
import { lazyScreen } from '../shared';

export const ProfilePage = lazyScreen(() => import('./profile/ProfilePage').then((m) => m.ProfilePage));
export const AccountSection = lazyScreen(() => import('./security/AccountSection').then((m) => m.AccountSection));
