// The sign-in screen shown while no cloud user is logged in.
import { useAppStore } from '../../store';
import { AuthLayout } from '../ui/AuthLayout';
import { DeviceVerification } from '../verify/DeviceVerification';
import { LoginForm } from './LoginForm';
import { useLoginForm } from './useLoginForm';

export interface LoginScreenProps {
  onSwitchToRegister: () => void;
}

export function LoginScreen({ onSwitchToRegister }: LoginScreenProps) {
  const loggedIn = useAppStore((s) => s.serverUser !== null);
  const form = useLoginForm();
  if (loggedIn) return null;
  return (
    <AuthLayout label="登录">
      {form.challenge ? (
        <DeviceVerification
          challenge={form.challenge}
          onSuccess={form.finishVerification}
          onCancel={form.cancelVerification}
        />
      ) : (
        <LoginForm form={form} onSwitchToRegister={onSwitchToRegister} />
      )}
    </AuthLayout>
  );
}
