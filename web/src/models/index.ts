// AI models and tools: the first-start configuration wizard and the model page of the settings.
export { AiConfigWizard, type AiConfigWizardProps } from './wizard/AiConfigWizard';
export { ModelConfigPage } from './page/ModelConfigPage';
export { AiProviderCatalog, CUSTOM_PROVIDER, type ModelPreset, type ProviderPreset } from './catalog';
export { listAiProviders, type ModelRow } from './nativeCommands';
