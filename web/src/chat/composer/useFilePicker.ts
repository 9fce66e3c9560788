// The composer's hidden file chooser: one file of any type. The input is emptied after each choice,
// so choosing the same file again is a new choice.
import { useCallback, useRef, type ChangeEvent } from 'react';

export function useFilePicker(onFile: (file: File) => void | Promise<void>) {
  const inputRef = useRef<HTMLInputElement>(null);
  const open = useCallback(() => inputRef.current?.click(), []);
  const onChange = useCallback(
    (e: ChangeEvent<HTMLInputElement>) => {
      const file = e.target.files?.[0];
      e.target.value = '';
      if (file) void onFile(file);
    },
    [onFile],
  );
  return { inputRef, open, onChange };
}
