// The one error (or success) line of a form.
import { AlertCircle, CheckCircle2 } from 'lucide-react';
import './formMessage.css';

export function FormMessage({ error, success }: { error?: string; success?: string }) {
  if (error) {
    return (
      <p className="form-message form-message--error" role="alert">
        <AlertCircle size={15} />
        <span>{error}</span>
      </p>
    );
  }
  if (success) {
    return (
      <p className="form-message form-message--success" role="status">
        <CheckCircle2 size={15} />
        <span>{success}</span>
      </p>
    );
  }
  return null;
}
