// The Hub's real window under WebDriver: title, size, minimum size, the page it opens on, the window
// events it sends the page, and closing it from the page.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { openHub, pageDir } from './hub.js';
import { waitFor } from './webdriver.js';
import {
  activateThroughWindowManager,
  minimumSizeHint,
  windowExists,
  windowGeometry,
  windowManagerRunning,
  windowName,
  windowStates,
} from './x11.js';

describe('the Hub window', { timeout: 180_000 }, () => {
  let hub;
  let withWindowManager;

  before(async () => {
    hub = await openHub();
    withWindowManager = await windowManagerRunning();
  });
  after(() => hub?.close());

  const innerSize = () => hub.session.executeSync('return { width: window.innerWidth, height: window.innerHeight }');

  test('is titled "Ulvanor Hub", for the window manager and in the page', async () => {
    assert.equal(await windowName(hub.windowId), 'Ulvanor Hub');
    assert.equal(await hub.session.title(), 'Ulvanor Hub');
  });

  test('opens on ulvanor://localhost/index.html, served from the embedded assets', async () => {
    assert.equal(await hub.session.url(), 'ulvanor://localhost/index.html');
    const served = await hub.session.evaluate("fetch('./index.html').then((r) => r.text())");
    assert.equal(served, await readFile(path.join(pageDir, 'index.html'), 'utf8'));
  });

  test('opens with an inner size of 1580 x 980', async () => {
    assert.deepEqual(await innerSize(), { width: 1580, height: 980 });
  });

  describe('resizing', () => {
    test('tells the window manager its minimum size, 960 x 640, plus the frame GTK draws around the page', async () => {
      // With the page's caption GTK draws the resize frame inside the window; with the window manager's
      // caption the frame is the window manager's, outside it.
      const outer = await windowGeometry(hub.windowId);
      const inner = await innerSize();
      assert.deepEqual(await minimumSizeHint(hub.windowId), {
        width: 960 + outer.width - inner.width,
        height: 640 + outer.height - inner.height,
      });
    });

    test('cannot make it smaller than 960 x 640', async () => {
      await hub.session.setWindowRect({ width: 500, height: 400 });
      const size = await waitFor(async () => {
        const now = await innerSize();
        return now.width < 1580 ? now : null;
      }, { what: 'the window to shrink' });
      assert.deepEqual(size, { width: 960, height: 640 });
    });

    test('sends the page "uv://resized" with the new inner size', async () => {
      await hub.session.evaluate(`UlvanorHost.window.onResized((size) => {
        (window.__resizes ??= []).push(size);
      })`);
      await hub.session.setWindowRect({ width: 1200, height: 800 });
      const resizes = await waitFor(() => hub.session.executeSync('return window.__resizes ?? null'), {
        what: 'a resize event',
      });
      assert.deepEqual(resizes.at(-1), { width: 1200, height: 800 });
    });
  });

  test('minimises from the page, and tells it about the focus leaving and coming back', async (t) => {
    if (!withWindowManager) return t.skip('needs a window manager to minimise and move the focus');
    await hub.session.evaluate(`UlvanorHost.window.onFocusChanged((change) => {
      (window.__focus ??= []).push(change.focused);
    })`);
    const focusChanges = () => hub.session.executeSync('return window.__focus ?? []');

    assert.equal(await hub.session.evaluate('UlvanorHost.window.minimize()'), null);
    await waitFor(async () => (await windowStates(hub.windowId)).includes('_NET_WM_STATE_HIDDEN'), {
      what: 'the window manager to minimise the window',
    });
    await waitFor(async () => (await focusChanges()).includes(false), { what: 'the focus to leave' });

    await activateThroughWindowManager(hub.windowId);
    await waitFor(async () => (await focusChanges()).at(-1) === true, { what: 'the focus to come back' });
    assert.ok(!(await windowStates(hub.windowId)).includes('_NET_WM_STATE_HIDDEN'));
  });

  // Last: the window is gone afterwards.
  test('closes when the page calls UlvanorHost.window.close()', async () => {
    // Called a moment after the script returns: a window gone before WebDriver carried the script's
    // result back would fail the script, not the close.
    await hub.session.executeSync('setTimeout(() => UlvanorHost.window.close(), 200); return null;');
    await waitFor(async () => !(await windowExists(hub.windowId)), { what: 'the window to close' });
    await waitFor(async () => {
      const state = await readFile(`/proc/${hub.pid}/stat`, 'utf8').catch(() => null);
      return state === null || / Z /.test(state);
    }, { what: 'the Hub process to end' });
  });
});
