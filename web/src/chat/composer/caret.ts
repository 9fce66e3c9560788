// Editing the composer's field by hand: mention chips, text at the caret, the caret itself.
import { MENTION_CLASS } from './extractComposerContent';

export function createMentionElement(doc: Document, name: string, id?: string | null): HTMLSpanElement {
  const el = doc.createElement('span');
  el.className = MENTION_CLASS;
  el.contentEditable = 'false';
  if (id && id !== 'undefined') el.setAttribute('data-user-id', id);
  el.setAttribute('data-user-name', name);
  el.textContent = `@${name}`;
  return el;
}

function selectionOf(field: HTMLElement): Selection | null {
  return field.ownerDocument.defaultView?.getSelection() ?? null;
}

export function placeCaretAfter(field: HTMLElement, node: Node): void {
  const sel = selectionOf(field);
  if (!sel) return;
  const range = field.ownerDocument.createRange();
  range.setStartAfter(node);
  range.collapse(true);
  sel.removeAllRanges();
  sel.addRange(range);
}

export function placeCaretAtEnd(field: HTMLElement): void {
  const sel = selectionOf(field);
  if (!sel) return;
  const range = field.ownerDocument.createRange();
  range.selectNodeContents(field);
  range.collapse(false);
  sel.removeAllRanges();
  sel.addRange(range);
}

/** Replaces the field's content by plain text (mentions come back as "@name") and puts the caret last. */
export function setFieldText(field: HTMLElement, text: string): void {
  field.textContent = text;
  placeCaretAtEnd(field);
}

/** The caret's text node and the text before the caret in it; null without a caret in a text node. */
export function caretText(field: HTMLElement): { node: Text; offset: number; before: string } | null {
  const sel = selectionOf(field);
  if (!sel || sel.rangeCount === 0) return null;
  const range = sel.getRangeAt(0);
  const node = range.startContainer;
  if (node.nodeType !== Node.TEXT_NODE || !field.contains(node)) return null;
  const text = node as Text;
  return { node: text, offset: range.startOffset, before: text.data.slice(0, range.startOffset) };
}

export const selectionInside = (field: HTMLElement): boolean => {
  const sel = selectionOf(field);
  return !!sel && sel.rangeCount > 0 && field.contains(sel.getRangeAt(0).startContainer);
};

/** Puts `text` at the start of the selection inside the field (replacing what is selected), else last. */
export function insertPlainText(field: HTMLElement, text: string, replaceSelection = false): void {
  const doc = field.ownerDocument;
  const node = doc.createTextNode(text);
  const sel = selectionOf(field);
  if (sel && sel.rangeCount > 0 && field.contains(sel.getRangeAt(0).startContainer)) {
    const range = sel.getRangeAt(0);
    if (replaceSelection) range.deleteContents();
    else range.collapse(true);
    range.insertNode(node);
  } else {
    field.appendChild(node);
  }
  placeCaretAfter(field, node);
}

/** Appends text at the end of the field, keeping what it holds (mention chips stay chips). */
export function appendPlainText(field: HTMLElement, text: string): void {
  const node = field.ownerDocument.createTextNode(text);
  field.appendChild(node);
  placeCaretAfter(field, node);
}

/**
 * Puts a mention chip and a blank at the caret (the saved range, else the current one). The "@" and
 * the query typed before the caret in its text node are removed first.
 */
export function insertMention(field: HTMLElement, member: { id: string; name: string }, saved: Range | null): boolean {
  let range = saved;
  if (!range) {
    field.focus();
    const sel = selectionOf(field);
    if (!sel || sel.rangeCount === 0) return false;
    range = sel.getRangeAt(0);
  }
  if (!field.contains(range.startContainer)) return false;
  const doc = field.ownerDocument;
  range = range.cloneRange();
  if (range.startContainer.nodeType === Node.TEXT_NODE) {
    const node = range.startContainer as Text;
    const at = node.data.slice(0, range.startOffset).lastIndexOf('@');
    if (at >= 0) {
      const del = doc.createRange();
      del.setStart(node, at);
      del.setEnd(node, range.startOffset);
      del.deleteContents();
      range.setStart(node, at);
      range.collapse(true);
    }
  }
  const chip = createMentionElement(doc, member.name, member.id);
  const blank = doc.createTextNode(' ');
  range.insertNode(blank);
  range.insertNode(chip);
  placeCaretAfter(field, blank);
  return true;
}

/** Appends a mention chip and a blank at the end of the field (a click in the member list). */
export function appendMention(field: HTMLElement, name: string, id?: string | null): void {
  field.focus();
  const doc = field.ownerDocument;
  const blank = doc.createTextNode(' ');
  field.append(createMentionElement(doc, name, id), blank);
  placeCaretAfter(field, blank);
}
