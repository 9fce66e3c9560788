// X11 look-ups through x11-utils (xwininfo, xprop) on the test's private display.
import { execFileSync } from 'node:child_process';

function run(cmd, args) {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// Ids of every window under the root (any depth).
export function allWindows() {
  return [...run('xwininfo', ['-root', '-tree']).matchAll(/^\s*(0x[0-9a-f]+)\s/gim)].map((m) => m[1]);
}

export function property(id, name) {
  try {
    return run('xprop', ['-id', id, name]).trim();
  } catch {
    return '';
  }
}

// Top-level windows that belong to the process `pid` (by _NET_WM_PID) and are mapped.
export function windowsOfPid(pid) {
  return allWindows().filter((id) => {
    const p = property(id, '_NET_WM_PID').match(/=\s*(\d+)/);
    return p && Number(p[1]) === pid;
  });
}

export function attributes(id) {
  const out = run('xwininfo', ['-id', id]);
  const num = (label) => Number((out.match(new RegExp(`${label}:\\s*(-?\\d+)`)) || [])[1]);
  return {
    width: num('Width'),
    height: num('Height'),
    mapState: (out.match(/Map State:\s*(\w+)/) || [])[1],
  };
}

// Decoration request from _MOTIF_WM_HINTS: false when the window asks for no decorations,
// true when it asks for some, null when it sets no such hint (decorated by default).
export function motifDecorations(id) {
  const out = property(id, '_MOTIF_WM_HINTS');
  const m = out.match(/=\s*([0-9x, a-f]+)$/i);
  if (!m) return null;
  const [flags, , decorations] = m[1].split(',').map((s) => Number(s.trim()));
  const MWM_HINTS_DECORATIONS = 2;
  if (!(flags & MWM_HINTS_DECORATIONS)) return null;
  return decorations !== 0;
}
