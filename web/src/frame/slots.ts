// The screens of other areas that the application root renders. Areas not wired in yet are
// represented by stand-ins (./placeholders); each is replaced here when its area arrives.
export { LoginScreen, RegisterDialog } from '../account';
export { SettingsModal } from '../settings';
export { AiConfigWizard } from '../models';
export { SecretInputModal } from './SecretPrompt';
export {
  SidebarPlaceholder as Sidebar,
  MessageListPlaceholder as MessageList,
  MessageInputPlaceholder as MessageInput,
  MemberListPlaceholder as MemberList,
  UpdateDialogPlaceholder as UpdateDialog,
} from './placeholders';
