// Signing in and out of the cloud service, and the account pages of the settings dialog.
export { LoginScreen, type LoginScreenProps } from './login/LoginScreen';
export { RegisterDialog, type RegisterDialogProps } from './register/RegisterDialog';
export { DeviceVerification } from './verify/DeviceVerification';
export type { DeviceVerificationProps } from './verify/useDeviceVerification';
export { ProfilePage, AccountSection } from './screens';
export type { ProfilePageProps } from './profile/ProfilePage';
export type { AccountSectionProps } from './security/AccountSection';
/** The settings dialog's name for the account page. */
export { AccountSection as AccountDevicesPage } from './screens';
export { checkPasswordRules } from './passwordRules';
export { completeLogin, type RememberChoice } from './loginSuccess';
