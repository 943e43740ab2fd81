// The page's own caption row driving the real window, with real pointer input as a person gives it: the
// window buttons the desktop's layout names, on the sides it puts them; a drag on the bare row moves the
// window, the top edge resizes it (and a request that comes after the release does not), a double press
// maximises and restores it; Minimise iconifies, Maximise maximises, and Close ends
// the Hub with status 0. (The native half, the frame and the "system" caption, is in frame.test.js.)

import assert from 'node:assert/strict';
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { automationBinary, makeHubEnvironment, openHub } from './hub.js';
import { waitFor } from './webdriver.js';
import {
  activateThroughWindowManager,
  movePointer,
  pressButton,
  releaseButton,
  run,
  windowGeometry,
  windowManagerRunning,
  windowStates,
} from './x11.js';

// Not GTK's own default, so the page can only have it from the desktop: a button at each end, and a
// name that is no window button.
const DESKTOP_LAYOUT = 'close,menu:minimize,maximize';

describe('the page-drawn caption in the real window', { timeout: 300_000 }, () => {
  let environment;
  let hub;
  let statusFile;
  let withWindowManager;
  const page = (expression, args) => hub.session.evaluate(expression, args);

  // Where the page's origin is on the screen, found with a real pointer move over `at` (a point in the
  // page): where the pointer is on the screen less where it is in the page.
  async function pageOrigin(at = { x: 600, y: 300 }) {
    await hub.session.executeSync(`window.__origin = null;
      addEventListener('mousemove', (event) => {
        window.__origin = { x: event.screenX - event.clientX, y: event.screenY - event.clientY };
      }, { once: true });
      return null;`);
    const client = await windowGeometry(hub.windowId);
    // Moved again on every look: a pointer that stays put sends no event.
    let moves = 0;
    return waitFor(async () => {
      moves += 1;
      await movePointer(client.x + at.x + (moves % 2) * 10, client.y + at.y);
      return hub.session.executeSync('return window.__origin');
    }, { what: 'the page to see the pointer' });
  }

  // The screen point at the middle of the element `css`.
  async function onScreen(css) {
    const origin = await pageOrigin();
    const box = await hub.session.executeSync(`const box = document.querySelector(arguments[0]).getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`, [css]);
    return { x: Math.round(origin.x + box.x), y: Math.round(origin.y + box.y) };
  }

  // A point of the caption row between the search field and the actions, where nothing but the row is.
  async function bareCaptionPoint() {
    const origin = await pageOrigin();
    const point = await hub.session.executeSync(`const row = document.querySelector('[data-uv-caption-host]');
      const from = row.querySelector('.global-search').getBoundingClientRect().right;
      const to = row.querySelector('.top-actions').getBoundingClientRect().left;
      const box = row.getBoundingClientRect();
      const point = { x: Math.round((from + to) / 2), y: Math.round(box.top + box.height / 2) };
      return document.elementFromPoint(point.x, point.y) === row ? point : null;`);
    assert.ok(point, 'the caption row has a bare place between the search field and the actions');
    return { x: origin.x + point.x, y: origin.y + point.y };
  }

  async function click(point) {
    await movePointer(point.x, point.y);
    await pressButton();
    await releaseButton();
  }

  const maximised = async () => {
    const states = await windowStates(hub.windowId);
    return states.includes('_NET_WM_STATE_MAXIMIZED_VERT') && states.includes('_NET_WM_STATE_MAXIMIZED_HORZ');
  };
  // Settled once the page, too, has seen the new size: its caption row is where a next press aims.
  const waitMaximised = (wanted, what) =>
    waitFor(async () => (await maximised()) === wanted &&
      (await page("document.documentElement.getAttribute('data-window-maximized')")) === String(wanted), { what });

  before(async () => {
    environment = await makeHubEnvironment();
    withWindowManager = await windowManagerRunning();
    // The desktop's button layout, as GTK reads it from the person's settings.
    const gtkFolder = path.join(environment.env.XDG_CONFIG_HOME, 'gtk-3.0');
    await mkdir(gtkFolder, { recursive: true });
    await writeFile(path.join(gtkFolder, 'settings.ini'), `[Settings]\ngtk-decoration-layout=${DESKTOP_LAYOUT}\n`);
    // The Hub's exit status, written down by the program that starts it.
    statusFile = path.join(environment.root, 'exit-status');
    const launcher = path.join(environment.root, 'launch-hub');
    await writeFile(launcher, `#!/bin/sh\n'${automationBinary}' "$@"\necho $? > '${statusFile}'\n`);
    await chmod(launcher, 0o755);
    hub = await openHub({ environment, launcher });
  });
  after(() => hub?.close());

  test('the caption row is at the top and has the buttons the desktop lays out, on its sides', async () => {
    assert.equal(await page("UlvanorHost.invoke('titlebar_appearance').then((answer) => answer.layout)"), DESKTOP_LAYOUT);
    assert.equal(await page("document.documentElement.getAttribute('data-titlebar')"), 'integrated');
    // Above the row there is only the page's own outline.
    assert.equal(
      await page(`document.querySelector('[data-uv-caption-host]').getBoundingClientRect().top -
        parseFloat(getComputedStyle(document.querySelector('.hub-shell')).borderTopWidth)`),
      0,
    );
    const groups = await page(`Array.from(document.querySelectorAll('[data-uv-caption-host] > .uv-caption-buttons'), (group) => ({
      first: group === group.parentElement.firstElementChild,
      last: group === group.parentElement.lastElementChild,
      buttons: Array.from(group.querySelectorAll('button'), (button) => button.getAttribute('aria-label')),
    }))`);
    assert.deepEqual(groups, [
      { first: true, last: false, buttons: ['Close'] },
      { first: false, last: true, buttons: ['Minimise', 'Maximise'] },
    ]);
  });

  test('the Maximise button maximises the window, and as Restore restores it', async (t) => {
    if (!withWindowManager) return t.skip('needs a window manager to maximise');
    await click(await onScreen('.uv-caption-max'));
    await waitMaximised(true, 'the window manager to maximise the window');
    await waitFor(() => page("document.querySelector('.uv-caption-max').getAttribute('aria-label') === 'Restore'"), {
      what: 'the button to become Restore',
    });

    await click(await onScreen('.uv-caption-max'));
    await waitMaximised(false, 'the window manager to restore the window');
    await waitFor(() => page("document.querySelector('.uv-caption-max').getAttribute('aria-label') === 'Maximise'"), {
      what: 'the button to become Maximise again',
    });
  });

  test('dragging the bare caption row moves the window', async (t) => {
    if (!withWindowManager) return t.skip('needs a window manager to move the window');
    const start = await windowGeometry(hub.windowId);
    const from = await bareCaptionPoint();
    await movePointer(from.x, from.y);
    await pressButton();
    try {
      // In steps, as a hand moves, and down, away from the screen's top where the window manager resists.
      for (let step = 1; step <= 5; step += 1) await movePointer(from.x - 20 * step, from.y + 8 * step);
      // The window manager takes the drag over a moment after the press and follows only the moves it
      // sees from then on: the pointer shakes at its last place until the window is there, and the
      // button is released only then.
      const to = { x: from.x - 100, y: from.y + 40 };
      await waitFor(async () => {
        await movePointer(to.x + 1, to.y);
        await movePointer(to.x, to.y);
        const now = await windowGeometry(hub.windowId);
        return now.x === start.x - 100 && now.y === start.y + 40;
      }, { what: `the window to move from ${start.x},${start.y} by -100,+40` });
    } finally {
      await releaseButton();
    }
  });

  test('a resize the page asks for after the button was released does not follow the pointer', async (t) => {
    if (!withWindowManager) return t.skip('needs a window manager to resize the window');
    const start = await windowGeometry(hub.windowId);
    // A press and its release on the page, then the page's request, as one that reached the window only
    // after the release would.
    const from = await onScreen('.welcome h1');
    await click(from);
    await page("UlvanorHost.window.startResizeDragging('SouthEast')");
    for (let step = 1; step <= 5; step += 1) await movePointer(from.x + 20 * step, from.y + 16 * step);

    // A real resize from the top edge, with the button held, follows: once it is done the window manager has
    // seen every move before it, and only its own change shows.
    const edge = await onScreen('.uv-resize-edge.uv-resize-n');
    await movePointer(edge.x, edge.y);
    await pressButton();
    try {
      for (let step = 1; step <= 4; step += 1) await movePointer(edge.x, edge.y + 10 * step);
      const to = { x: edge.x, y: edge.y + 40 };
      await waitFor(async () => {
        await movePointer(to.x + 1, to.y);
        await movePointer(to.x, to.y);
        const now = await windowGeometry(hub.windowId);
        return now.y === start.y + 40 && now.height === start.height - 40;
      }, { what: `the top edge to come down by 40 from ${JSON.stringify(start)}` });
    } finally {
      await releaseButton();
    }
    const end = await windowGeometry(hub.windowId);
    assert.deepEqual({ x: end.x, width: end.width }, { x: start.x, width: start.width });
  });

  test('double pressing the caption row maximises the window, and again restores it', async (t) => {
    if (!withWindowManager) return t.skip('needs a window manager to maximise');
    const doublePress = async () => run('xdotool', ['click', '--repeat', '2', '--delay', '80', '1']);

    await movePointer(...Object.values(await bareCaptionPoint()));
    await doublePress();
    await waitMaximised(true, 'a double press to maximise the window');

    // A press far from the row first, so the next two count as a double press of their own, not as the
    // third and fourth of a run.
    await click(await onScreen('.welcome h1'));
    await movePointer(...Object.values(await bareCaptionPoint()));
    await doublePress();
    await waitMaximised(false, 'a second double press to restore the window');
  });

  test('the Minimise button iconifies the window', async (t) => {
    if (!withWindowManager) return t.skip('needs a window manager to iconify');
    await click(await onScreen('.uv-caption-min'));
    await waitFor(async () => (await windowStates(hub.windowId)).includes('_NET_WM_STATE_HIDDEN'), {
      what: 'the window manager to hide the window',
    });
    assert.match(await run('xprop', ['-id', hub.windowId, 'WM_STATE']), /window state: Iconic/);

    await activateThroughWindowManager(hub.windowId);
    await waitFor(async () => !(await windowStates(hub.windowId)).includes('_NET_WM_STATE_HIDDEN'), {
      what: 'the window to come back',
    });
  });

  test('the Close button ends the Hub with status 0', async () => {
    await click(await onScreen('.uv-caption-close'));
    const status = await waitFor(async () => (await readFile(statusFile, 'utf8').catch(() => '')).trim() || null, {
      deadlineMs: 15_000,
      what: 'the Hub to exit after its Close button',
    });
    assert.equal(status, '0');
  });
});
