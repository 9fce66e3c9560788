// Drag regions: a primary-button press on an element marked with `data-drag-region` (or inside
// one) moves the window, a double click toggles maximised. Presses on interactive elements inside
// the region (buttons, links, form fields, labels, editable content, interactive roles) do not.
import { appWindow } from './window';

export const DRAG_REGION_ATTR = 'data-drag-region';

/** Spread into an element's props to make it a drag region. */
export const dragRegion = { [DRAG_REGION_ATTR]: '' } as const;

const INTERACTIVE = [
  'a[href]',
  'button',
  'input',
  'select',
  'textarea',
  'label',
  'summary',
  'option',
  '[role="button"]',
  '[role="link"]',
  '[role="checkbox"]',
  '[role="radio"]',
  '[role="switch"]',
  '[role="tab"]',
  '[role="menuitem"]',
  '[role="option"]',
  '[role="slider"]',
  '[role="textbox"]',
  '[role="combobox"]',
].join(',');

function isInteractive(el: Element): boolean {
  if (el.matches(INTERACTIVE)) return true;
  const editable = el.getAttribute('contenteditable');
  return editable !== null && editable !== 'false';
}

export type DragAction = 'drag' | 'toggleMaximize' | null;

/** What a mouse press means: moving the window, toggling maximised, or nothing. */
export function dragActionFor(e: Pick<MouseEvent, 'button' | 'detail' | 'target'>): DragAction {
  if (e.button !== 0) return null;
  let el: Element | null = e.target instanceof Element ? e.target : null;
  for (; el; el = el.parentElement) {
    if (isInteractive(el)) return null;
    if (el.hasAttribute(DRAG_REGION_ATTR)) break;
  }
  if (!el) return null;
  if (e.detail === 2) return 'toggleMaximize';
  return e.detail <= 1 ? 'drag' : null;
}

/** Starts handling drag regions in `doc`; answers the function that stops it. */
export function installDragRegions(doc: Document = document): () => void {
  const onMouseDown = (e: MouseEvent) => {
    const action = dragActionFor(e);
    if (!action) return;
    const done = action === 'drag' ? appWindow.startDragging() : appWindow.internalToggleMaximize();
    done.catch((err: unknown) => console.warn('[native] drag region:', err));
  };
  doc.addEventListener('mousedown', onMouseDown);
  return () => doc.removeEventListener('mousedown', onMouseDown);
}
