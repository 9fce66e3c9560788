// The screens of other areas that the application root renders. Areas not wired in yet are
// represented by stand-ins (./placeholders); each is replaced here when its area arrives.
export { LoginScreen, RegisterDialog } from '../account';
export { SettingsModal } from '../settings';
export { SecretInputModal } from './SecretPrompt';
export { Sidebar } from '../community';
export { MessageList, MessageInput, MemberList } from '../chat';
export {
  UpdateDialogPlaceholder as UpdateDialog,
  AiConfigWizardPlaceholder as AiConfigWizard,
} from './placeholders';
