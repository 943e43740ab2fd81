// What the X server and the window manager see of a window, through the standard X tools. Every tool
// runs with an argument vector and a deadline.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const execFileAsync = promisify(execFile);

export async function run(command, args, { deadlineMs = 10_000 } = {}) {
  const { stdout } = await execFileAsync(command, args, { timeout: deadlineMs, encoding: 'utf8' });
  return stdout;
}

async function succeeds(command, args) {
  try {
    await run(command, args);
    return true;
  } catch {
    return false;
  }
}

// The visible top-level windows of process `pid` (GTK sets _NET_WM_PID on them).
export async function visibleWindowsOf(pid) {
  try {
    const out = await run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', '.']);
    return out.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

async function property(windowId, name) {
  return run('xprop', ['-id', windowId, name]);
}

// WM_NAME as the window manager reads it.
export async function windowName(windowId) {
  const out = await property(windowId, 'WM_NAME');
  const match = /= "(.*)"/.exec(out);
  return match ? match[1] : null;
}

// The minimum size in WM_NORMAL_HINTS, or null when the window sets none.
export async function minimumSizeHint(windowId) {
  const out = await property(windowId, 'WM_NORMAL_HINTS');
  const match = /program specified minimum size: (\d+) by (\d+)/.exec(out);
  return match ? { width: Number(match[1]), height: Number(match[2]) } : null;
}

// The _NET_WM_STATE atoms the window manager set on the window (_NET_WM_STATE_HIDDEN, ...).
export async function windowStates(windowId) {
  const out = await property(windowId, '_NET_WM_STATE');
  return out.includes('=') ? out.split('=')[1].split(',').map((atom) => atom.trim()) : [];
}

export function windowExists(windowId) {
  return succeeds('xprop', ['-id', windowId, 'WM_NAME']);
}

// A window manager that speaks EWMH is running (wmctrl can talk to it).
export function windowManagerRunning() {
  return succeeds('wmctrl', ['-m']);
}

// Asks the window manager to close the window, as its close button does: it sends the window a
// WM_DELETE_WINDOW message.
export function closeThroughWindowManager(windowId) {
  return run('wmctrl', ['-i', '-c', windowId]);
}

export function activateThroughWindowManager(windowId) {
  return run('wmctrl', ['-i', '-a', windowId]);
}

// Where the window is on the screen and its size, as xwininfo reports them.
export async function windowGeometry(windowId) {
  const out = await run('xwininfo', ['-id', windowId]);
  const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(out)[1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
  };
}

// _NET_FRAME_EXTENTS, what the window manager draws around the window; null when it sets none.
export async function frameExtents(windowId) {
  const out = await property(windowId, '_NET_FRAME_EXTENTS');
  const match = /= (\d+), (\d+), (\d+), (\d+)/.exec(out);
  if (!match) return null;
  const [left, right, top, bottom] = match.slice(1).map(Number);
  return { left, right, top, bottom };
}

// WM_CLASS: the instance name and the class name.
export async function windowClass(windowId) {
  const out = await property(windowId, 'WM_CLASS');
  return Array.from(out.matchAll(/"([^"]*)"/g), (match) => match[1]);
}

// The sizes of the icons in _NET_WM_ICON, as "32x32", in the order the window lists them.
export async function iconSizes(windowId) {
  const out = await run('xprop', ['-id', windowId, '-len', '4000000', '_NET_WM_ICON']);
  return Array.from(out.matchAll(/Icon \((\d+) x (\d+)\)/g), (match) => `${match[1]}x${match[2]}`);
}

// The real pointer, through the XTEST extension: the window gets the events a person's mouse would give.
export function movePointer(x, y) {
  return run('xdotool', ['mousemove', String(x), String(y)]);
}

export function pressButton(button = 1) {
  return run('xdotool', ['mousedown', String(button)]);
}

export function releaseButton(button = 1) {
  return run('xdotool', ['mouseup', String(button)]);
}
