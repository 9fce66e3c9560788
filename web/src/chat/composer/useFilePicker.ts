// A hidden file chooser for one file of any type; removed again once the user has chosen.
import { useCallback } from 'react';

export function useFilePicker(onFile: (file: File) => void | Promise<void>): () => void {
  return useCallback(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.style.display = 'none';
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      input.remove();
      if (file) void onFile(file);
    });
    input.addEventListener('cancel', () => input.remove());
    document.body.appendChild(input);
    input.click();
  }, [onFile]);
}
