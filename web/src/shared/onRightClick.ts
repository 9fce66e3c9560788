// A right click that opens one of the page's own menus: the web view's menu and outer handlers see nothing.
import type { MouseEvent } from 'react';

export const onRightClick =
  (open: (e: MouseEvent) => void) =>
  (e: MouseEvent): void => {
    e.preventDefault();
    e.stopPropagation();
    open(e);
  };
