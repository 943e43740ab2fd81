// The window's frame: the page's caption by default (GTK draws the frame, the window manager no
// caption, the page reaches the top), the window manager's caption when the person chose "system" (from
// the next start on), the window's class and icon, and the native half of the caption's buttons: a drag
// from a real press, maximising and restoring, and the caption commands.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { makeHubEnvironment, openHub } from './hub.js';
import { waitFor } from './webdriver.js';
import {
  frameExtents,
  iconSizes,
  movePointer,
  pressButton,
  releaseButton,
  windowClass,
  windowGeometry,
  windowManagerRunning,
  windowStates,
} from './x11.js';

const windowButtons = ['minimize', 'maximize', 'restore', 'close'];

// How far the page lies from the outer edges of the window, frame included, found with a real pointer
// move: the page's origin on the screen is where the pointer is on the screen less where it is in the page.
async function pageInsets(hub) {
  await hub.session.executeSync(`window.__origin = null;
    addEventListener('mousemove', (event) => {
      window.__origin = { x: event.screenX - event.clientX, y: event.screenY - event.clientY };
    });
    return null;`);
  const client = await windowGeometry(hub.windowId);
  const frame = (await frameExtents(hub.windowId)) ?? { left: 0, top: 0 };
  // Moved again on every look: a pointer that stays put sends no event.
  let moves = 0;
  const origin = await waitFor(async () => {
    moves += 1;
    await movePointer(client.x + 300 + (moves % 2) * 10, client.y + 200);
    return hub.session.executeSync('return window.__origin');
  }, { what: 'the page to see the pointer' });
  return { left: origin.x - (client.x - frame.left), top: origin.y - (client.y - frame.top) };
}

describe('the window frame', { timeout: 300_000 }, () => {
  let environment;
  let hub;
  let withWindowManager;
  const page = (expression, args) => hub.session.evaluate(expression, args);

  before(async () => {
    environment = await makeHubEnvironment();
    withWindowManager = await windowManagerRunning();
    // Kept for the second start below.
    hub = await openHub({ environment: { env: environment.env, remove: async () => {} } });
  });
  after(async () => {
    await hub?.close();
    await environment?.remove();
  });

  describe('with nothing stored: the page draws the caption', () => {
    test('the window manager draws no caption, and the page starts as close to the top as to the sides', async (t) => {
      if (!withWindowManager) return t.skip('needs a window manager to draw or leave out a caption');
      assert.deepEqual(await frameExtents(hub.windowId), { left: 0, right: 0, top: 0, bottom: 0 });
      const insets = await pageInsets(hub);
      assert.equal(insets.top, insets.left, `the page lies ${insets.top} below the window's top`);
    });

    test('the window is named by the application identifier and shows the Hub logo', async () => {
      assert.deepEqual(await windowClass(hub.windowId), ['example.ulvanor.hub', 'example.ulvanor.hub']);
      const icons = await iconSizes(hub.windowId);
      assert.deepEqual(icons.slice(0, 3), ['32x32', '64x64', '128x128']);
    });

    test('the caption commands answer for this frame', async () => {
      assert.equal(await page("UlvanorHost.invoke('titlebar_default')"), true);
      assert.equal(await page("UlvanorHost.invoke('titlebar_install')"), null);
      assert.equal(await page("UlvanorHost.invoke('titlebar_max_hovered')"), false);

      // The order as the page sees it: WebDriver's own answer does not keep it.
      const appearance = await page("UlvanorHost.invoke('titlebar_appearance')");
      assert.deepEqual(await page("UlvanorHost.invoke('titlebar_appearance').then(Object.keys)"), [
        'platform',
        'style',
        'layout',
        'icons',
        'cornerRadius',
      ]);
      assert.equal(appearance.platform, 'linux');
      assert.equal(appearance.style, 'system');
      assert.match(appearance.layout, /^[a-z,-]*:[a-z,-]*$/);
      assert.equal(appearance.cornerRadius, 0);
      // The test machine's icon theme (Adwaita) has all four.
      assert.deepEqual(
        await page("UlvanorHost.invoke('titlebar_appearance').then((answer) => Object.keys(answer.icons))"),
        windowButtons,
      );
      for (const button of windowButtons) {
        const address = appearance.icons[button];
        assert.match(address, /^data:image\/png;base64,[A-Za-z0-9+/]+=*$/, button);
        const png = Buffer.from(address.slice(address.indexOf(',') + 1), 'base64');
        assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG', button);
      }
      // The caption's buttons got the same icons at start, when the window had read them while the page loaded.
      const drawn = await page(`Object.fromEntries([...document.querySelectorAll('.uv-caption-buttons [data-uv-face]')]
        .map((button) => [button.dataset.uvFace,
          button.querySelector('.uv-caption-theme-icon')?.style.getPropertyValue('--caption-icon') ?? null]))`);
      assert.deepEqual(Object.keys(drawn).sort(), ['close', 'maximize', 'minimize']);
      for (const [face, icon] of Object.entries(drawn)) assert.equal(icon, `url("${appearance.icons[face]}")`, face);
    });

    test('a real press on the page starts a drag that moves the window', async (t) => {
      if (!withWindowManager) return t.skip('needs a window manager to move the window');
      await hub.session.executeSync(`window.__dragging = null;
        addEventListener('mousedown', (event) => {
          if (event.button !== 0) return;
          window.__dragging = UlvanorHost.window.startDragging().then(() => 'started', (error) => String(error));
        }, { once: true });
        return null;`);
      const start = await windowGeometry(hub.windowId);
      const from = { x: start.x + 400, y: start.y + 300 };
      await movePointer(from.x, from.y);
      await pressButton();
      const dragging = await waitFor(() => page('window.__dragging'), { what: 'the page to start the drag' });
      assert.equal(dragging, 'started');
      try {
        // In steps, as a hand moves: away from the screen's edges, where the window manager would resist.
        for (let step = 1; step <= 5; step += 1) await movePointer(from.x - 20 * step, from.y - 6 * step);
        // The window manager takes the drag over a moment after the press and follows only the moves it
        // sees from then on: the pointer shakes at its last place until the window is there, and the
        // button is released only then.
        const to = { x: from.x - 100, y: from.y - 30 };
        await waitFor(async () => {
          await movePointer(to.x + 1, to.y);
          await movePointer(to.x, to.y);
          const now = await windowGeometry(hub.windowId);
          return now.x === start.x - 100 && now.y === start.y - 30;
        }, { what: `the window to move from ${start.x},${start.y} by -100,-30` });
      } finally {
        await releaseButton();
      }
    });

    test('the page maximises and restores the window, and maximised it has no frame', async (t) => {
      if (!withWindowManager) return t.skip('needs a window manager to maximise');
      const maximised = async () => {
        const states = await windowStates(hub.windowId);
        return states.includes('_NET_WM_STATE_MAXIMIZED_VERT') && states.includes('_NET_WM_STATE_MAXIMIZED_HORZ');
      };
      await page('UlvanorHost.window.toggleMaximize()');
      await waitFor(maximised, { what: 'the window manager to maximise the window' });
      assert.equal(await page('UlvanorHost.window.isMaximized()'), true);
      await waitFor(async () => (await page('window.innerWidth')) === 1920, { what: 'the page to fill the screen' });

      await page('UlvanorHost.window.toggleMaximize()');
      await waitFor(async () => !(await maximised()), { what: 'the window manager to restore the window' });
      assert.equal(await page('UlvanorHost.window.isMaximized()'), false);
    });

    test('stores the choice of the system caption for the next start', async () => {
      assert.equal(await page("UlvanorHost.invoke('set_setting', { key: 'titlebar', value: 'system' })"), null);
      // Shown only from the next start: the frame stays the page's.
      assert.equal(await page("UlvanorHost.invoke('titlebar_install')"), null);
      await hub.close();
      hub = null;
    });
  });

  describe('with "system" stored: the window manager draws the caption', () => {
    before(async () => {
      hub = await openHub({ environment: { env: environment.env, remove: async () => {} } });
    });

    test('the window manager draws its caption above the page', async (t) => {
      if (!withWindowManager) return t.skip('needs a window manager to draw a caption');
      const frame = await frameExtents(hub.windowId);
      assert.ok(frame.top > frame.left, `frame extents ${JSON.stringify(frame)}`);
      const insets = await pageInsets(hub);
      assert.deepEqual(insets, { left: frame.left, top: frame.top });
    });

    test('the page draws no caption buttons of its own', async () => {
      assert.equal(await page("document.documentElement.getAttribute('data-titlebar')"), 'system');
      assert.equal(await page("document.querySelectorAll('.uv-caption-buttons, .uv-caption-btn').length"), 0);
    });

    test('installing the page caption is refused, so the page keeps the system caption', async () => {
      assert.deepEqual(await page("UlvanorHost.invoke('titlebar_install')"), {
        rejected: "the window keeps the system's caption until the Hub starts again",
      });
      assert.equal(await page("UlvanorHost.invoke('titlebar_default')"), true);
    });
  });
});
