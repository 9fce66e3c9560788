// One labelled form field with an optional hint and a control at its end (toggle, send button).
import type { InputHTMLAttributes, ReactNode } from 'react';

export interface FieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange'> {
  label: ReactNode;
  hint?: ReactNode;
  icon?: ReactNode;
  trailing?: ReactNode;
  onValue: (value: string) => void;
}

export function Field({ label, hint, icon, trailing, onValue, id, ...input }: FieldProps) {
  return (
    <label className="auth-field" htmlFor={id}>
      <span className="auth-field__label">
        {label}
        {hint ? <span className="auth-field__hint">{hint}</span> : null}
      </span>
      <span className="auth-field__box">
        {icon ? <span className="auth-field__icon">{icon}</span> : null}
        <input id={id} className="auth-field__input" {...input} onChange={(e) => onValue(e.target.value)} />
        {trailing}
      </span>
    </label>
  );
}
