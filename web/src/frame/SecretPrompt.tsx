// The relay's secret-answer dialog, with its notices shown as toasts (warnings as errors).
import { SecretInputModal as RelaySecretInputModal, type Notify } from '../relay';
import { showToast } from './toast';

const notify: Notify = (message, type) => showToast(message, type === 'warning' ? 'error' : type);

export function SecretInputModal() {
  return <RelaySecretInputModal notify={notify} />;
}
