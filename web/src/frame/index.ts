// The frame: application root and the shared pieces other areas use.
export { ModalShell, type ModalShellProps, type ModalSize } from './ModalShell';
export { showToast, type ToastType } from './toast';
export { ToastHost } from './ToastHost';
export { askConfirm, DATA_DELETION_SECOND_QUESTION, type ConfirmOptions } from './confirm';
export { ConfirmDialog } from './ConfirmDialog';
export { ConfirmPanel, type ConfirmPanelProps } from './ConfirmPanel';
export { ContextMenu, ContextMenuItem, ContextMenuSeparator } from './ContextMenu';
export { TeamAvatarPicker } from './TeamAvatarPicker';
export { AvatarChangeDialog } from './AvatarChangeDialog';
export { TemplateAvatarGrid } from './TemplateAvatarGrid';
export { CategoryTabs, type CategoryTab } from './CategoryTabs';
export { TitleBar } from './TitleBar';
export { WindowControls, WindowStrip, type WindowStripProps } from './WindowControls';
export { TITLE_BAR_GRADIENTS } from './titleBarStyle';
export { StatusIndicator } from './StatusIndicator';
export { NotificationBell } from './NotificationBell';
export { absoluteAvatarUrl } from './avatarUrl';
export { useEscapeLayer, useScrollLock } from './escapeStack';
export {
  idleAppServices,
  useAppServices,
  type AppServices,
  type ChatRelay,
  type CloudConnection,
  type GatewayConnection,
  type ServerSyncLike,
  type UpdateCheck,
  type UpdateCheckerLike,
} from './appServices';
export { AppServicesProvider, type AppServicesProviderProps } from './AppServicesProvider';
export { SettingsCard, type SettingsCardProps } from './SettingsCard';
