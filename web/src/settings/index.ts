// The settings dialog and its section table.
export { SettingsModal, type SettingsModalProps } from './SettingsModal';
export { SETTINGS_SECTIONS, type SettingsSection, type SectionContext } from './sections';
