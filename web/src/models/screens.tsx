// The model page of the settings dialog and the first-start wizard, each loaded from its own
// chunk when first shown (the wizard, shown instead of the window's frame, fills the window).
import { lazyScreen } from '../shared';

export const AiConfigWizard = lazyScreen(() => import('./wizard/AiConfigWizard').then((m) => m.AiConfigWizard), {
  fallback: <div data-testid="screen-loading" style={{ width: '100vw', height: '100vh' }} />,
});
export const ModelConfigPage = lazyScreen(() => import('./page/ModelConfigPage').then((m) => m.ModelConfigPage));
