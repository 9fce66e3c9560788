// The settings dialog and its section table, and the update checker and dialog the root uses.
export { SettingsModal, type SettingsModalProps } from './SettingsModal';
export { SETTINGS_SECTIONS, type SettingsSection, type SectionContext } from './sections';
export { UpdateDialog } from './screens';
export type { UpdateDialogProps } from './update/UpdateDialog';
export { useUpdateChecker, type UpdateChecker } from './update/useUpdateChecker';
export { pickDownloadUrl, type PlatformInfo, type UpdateCheck } from './update/updateInfo';
