// The composer's field grows with its text up to half the window, but its height is set here, not
// left to layout: the field is size-contained, so a keystroke lays out the field alone instead of
// the whole window's columns around it (measured: the difference between a keypress painting like a
// bare text field and a frame later).

/** Sets the field's height to its content's, at most half the window; answers whether it changed. */
export function fitFieldHeight(field: HTMLElement): boolean {
  const max = Math.floor(window.innerHeight / 2);
  const wanted = `${Math.min(field.scrollHeight, max)}px`;
  if (field.style.height === wanted) return false;
  field.style.height = wanted;
  return true;
}
