// The browser connection section, loaded from its own chunk when first shown.
import { lazyScreen } from '../shared';

export const BrowserConnectionSection = lazyScreen(() =>
  import('./BrowserConnectionSection').then((m) => m.BrowserConnectionSection),
);
