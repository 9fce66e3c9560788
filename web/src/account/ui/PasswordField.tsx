// A masked password field with a show/hide toggle.
import { useState } from 'react';
import { Eye, EyeOff, Lock } from 'lucide-react';
import { Field, type FieldProps } from './Field';

export type PasswordFieldProps = Omit<FieldProps, 'type' | 'trailing' | 'icon'>;

export function PasswordField(props: PasswordFieldProps) {
  const [shown, setShown] = useState(false);
  return (
    <Field
      {...props}
      type={shown ? 'text' : 'password'}
      autoComplete={props.autoComplete ?? 'current-password'}
      icon={<Lock size={16} />}
      trailing={
        <button
          type="button"
          className="auth-field__toggle"
          aria-label={shown ? '隐藏密码' : '显示密码'}
          title={shown ? '隐藏密码' : '显示密码'}
          onClick={() => setShown((s) => !s)}
        >
          {shown ? <EyeOff size={16} /> : <Eye size={16} />}
        </button>
      }
    />
  );
}
