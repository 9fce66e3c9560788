// AI models and tools: the first-start configuration wizard and the model page of the settings.
export { AiConfigWizard, ModelConfigPage } from './screens';
export type { AiConfigWizardProps } from './wizard/AiConfigWizard';
export { AiProviderCatalog, CUSTOM_PROVIDER, type ModelPreset, type ProviderPreset } from './catalog';
export { listAiProviders, type ModelRow } from './nativeCommands';
