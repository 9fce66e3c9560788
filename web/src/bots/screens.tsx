// The bot pages of the settings dialog, each loaded from its own chunk when first shown.
import { lazyScreen } from '../shared';

export const MyBotsPage = lazyScreen(() => import('./mybots/MyBotsPage').then((m) => m.MyBotsPage));
export const RovarazUru = lazyScreen(() => import('./channels/RovarazUru').then((m) => m.RovarazUru));
