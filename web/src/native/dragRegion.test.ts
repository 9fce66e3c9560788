import { afterEach, describe, expect, it } from 'vitest';
import { dragActionFor, installDragRegions } from './dragRegion';
import { installFakeNativeApi, type FakeNativeApi } from './testing';

function layout() {
  document.body.innerHTML = `
    <div id="bar" data-drag-region>
      <img id="avatar" alt="">
      <span id="text">汐朵</span>
      <button id="min"><svg id="icon"></svg></button>
      <a id="link" href="#">x</a>
      <input id="field">
      <label id="label">l</label>
      <div id="editable" contenteditable="true">e</div>
      <div id="not-editable" contenteditable="false">e</div>
      <div id="role" role="button">r</div>
    </div>
    <div id="outside">o</div>`;
}

const at = (id: string) => document.getElementById(id)!;

describe('dragActionFor', () => {
  it.each([
    ['the region itself', 'bar', 0, 1, 'drag'],
    ['an image inside', 'avatar', 0, 1, 'drag'],
    ['text inside', 'text', 0, 1, 'drag'],
    ['double click', 'bar', 0, 2, 'toggleMaximize'],
    ['triple click', 'bar', 0, 3, null],
    ['secondary button', 'bar', 2, 1, null],
    ['middle button', 'bar', 1, 1, null],
    ['a button', 'min', 0, 1, null],
    ['an icon inside a button', 'icon', 0, 1, null],
    ['a link', 'link', 0, 1, null],
    ['a form field', 'field', 0, 1, null],
    ['a label', 'label', 0, 1, null],
    ['editable content', 'editable', 0, 1, null],
    ['content marked not editable', 'not-editable', 0, 1, 'drag'],
    ['an interactive role', 'role', 0, 1, null],
    ['outside any region', 'outside', 0, 1, null],
  ])('%s', (_name, id, button, detail, action) => {
    layout();
    expect(dragActionFor({ button, detail, target: at(id) })).toBe(action);
  });
});

describe('installDragRegions', () => {
  let fake: FakeNativeApi | undefined;
  let stop: (() => void) | undefined;
  afterEach(() => {
    stop?.();
    fake?.uninstall();
  });

  it('turns presses into window operations and stops when asked', async () => {
    fake = installFakeNativeApi({
      ops: { 'window.start_dragging': () => null, 'window.internal_toggle_maximize': () => null },
    });
    layout();
    stop = installDragRegions(document);
    at('text').dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, detail: 1 }));
    at('bar').dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, detail: 2 }));
    at('min').dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, detail: 1 }));
    stop();
    stop = undefined;
    at('bar').dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, detail: 1 }));
    expect(fake.calls.map((c) => c.name)).toEqual(['window.start_dragging', 'window.internal_toggle_maximize']);
  });
});
