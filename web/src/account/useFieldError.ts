// A form's one error line, remembering which field it is about: editing that field takes the
// error away (its cause may be gone), while edits elsewhere leave a refusal that is still true.
import { useCallback, useState } from 'react';

export function useFieldError<Field extends string>() {
  const [state, setState] = useState<{ text: string; field: Field | null }>({ text: '', field: null });

  /** Shows `text` (empty: no error), about `field` when given. */
  const setError = useCallback((text: string, field: Field | null = null) => setState({ text, field }), []);

  /** The field changed: an error about it goes. */
  const touched = useCallback(
    (field: Field) => setState((s) => (s.text && s.field === field ? { text: '', field: null } : s)),
    [],
  );

  return { error: state.text, setError, touched };
}
