// The screens of other areas that the application root renders.
export { LoginScreen, RegisterDialog } from '../account';
export { SettingsModal, UpdateDialog } from '../settings';
export { AiConfigWizard } from '../models';
export { SecretInputModal } from './SecretPrompt';
export { Sidebar } from '../community';
export { MessageList, MessageInput, MemberList } from '../chat';
