// The panes module in Chromium: a small page of two panes split by a handle, resized with a real mouse
// and keyboard, with real local storage (and storage that refuses, fails or is missing).

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { startPageServer, launchChromium, openPage, pageRoot } from './harness.mjs';

const fixturePage = `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Two panes</title>
<style>
  body { margin: 0; }
  .split { display: grid; grid-template-columns: var(--pane-left, 200px) 6px minmax(0, 1fr); height: 100vh; }
  #handle { cursor: col-resize; background: #ccd; }
</style>
</head>
<body>
<div class="split" id="split">
  <aside id="left">Left pane</aside>
  <div id="handle"></div>
  <main id="right"><button id="after">After the handle</button></main>
</div>
<script src="/shell/panes.js"></script>
<script src="/fixture.js"></script>
</body>
</html>
`;

// Records, for every key that reaches the document, whether the handle cancelled its default action.
const fixtureScript = `
window.keysSeen = [];
document.addEventListener('keydown', (event) => window.keysSeen.push({ key: event.key, cancelled: event.defaultPrevented }));
document.documentElement.dataset.scriptsRan = 'true';
`;

// Ways the page's storage can let the module down, installed before any script runs.
const storageKinds = {
  working: '',
  refusing: `Object.defineProperty(window, 'localStorage', {
    configurable: true, get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });`,
  failing: `for (const name of ['getItem', 'setItem', 'removeItem']) {
    Storage.prototype[name] = function () { throw new DOMException('Quota exceeded', 'QuotaExceededError'); };
  }`,
  missing: `Object.defineProperty(window, 'localStorage', { configurable: true, value: undefined });`,
};

const storageKey = 'ulvanor.pane.test.left';
const limits = { min: 100, max: 400, initial: 200 };

let server;
let browser;
before(async () => {
  server = await startPageServer({
    extraFiles: {
      '/fixture.html': { type: 'text/html; charset=utf-8', body: fixturePage },
      '/fixture.js': { type: 'text/javascript; charset=utf-8', body: fixtureScript },
    },
  });
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Sets the pane up in the page as `window.pane`. `stored` is put in storage first (null: nothing);
// `target` names an element by id; `options` are passed through as they are.
async function setUp(page, { options = limits, stored = null, target } = {}) {
  return page.evaluate(({ options, stored, target, storageKey }) => {
    if (stored !== null) localStorage.setItem(storageKey, stored);
    window.widths = [];
    window.pane = Panes.resizable({
      handle: document.getElementById('handle'),
      variable: '--pane-left',
      key: 'test.left',
      ...(target ? { target: document.getElementById(target) } : {}),
      onChange: (width) => window.widths.push(width),
      ...options,
    });
    return window.pane !== null;
  }, { options, stored, target, storageKey });
}

async function openPane({ storage = 'working', width = 1000, ...rest } = {}) {
  const page = await openPage(browser, server, { path: 'fixture.html', width, height: 400, initScript: storageKinds[storage] });
  await setUp(page, rest);
  return page;
}

const property = (page, id = null) =>
  page.evaluate((id) => (id ? document.getElementById(id) : document.documentElement).style.getPropertyValue('--pane-left'), id);
const stored = (page) => page.evaluate((key) => localStorage.getItem(key), storageKey);
const resizing = (page) => page.evaluate(() => document.documentElement.classList.contains('pane-resizing'));
const leftPaneWidth = (page) => page.evaluate(() => document.getElementById('left').getBoundingClientRect().width);

async function handleCentre(page) {
  const box = await page.locator('#handle').boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Presses on the handle and moves by each horizontal offset in turn (relative to the press), reading the
// property after every move; releases unless asked not to.
async function drag(page, offsets, { button = 'left', release = true } = {}) {
  const start = await handleCentre(page);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down({ button });
  const seen = [];
  for (const offset of offsets) {
    await page.mouse.move(start.x + offset, start.y);
    seen.push(await property(page));
  }
  if (release) await page.mouse.up({ button });
  return seen;
}

describe('set-up', () => {
  test('describes the handle and shows the starting width before anybody touches it', async () => {
    const page = await openPane();
    assert.equal(await property(page), '200px');
    assert.equal(await leftPaneWidth(page), 200, 'the stylesheet reads the property');
    assert.deepEqual(
      await page.evaluate(() => Object.fromEntries(
        ['role', 'aria-orientation', 'aria-valuemin', 'aria-valuemax', 'aria-valuenow', 'tabindex', 'aria-label']
          .map((name) => [name, document.getElementById('handle').getAttribute(name)]),
      )),
      {
        role: 'separator', 'aria-orientation': 'vertical', 'aria-valuemin': '100', 'aria-valuemax': '400',
        'aria-valuenow': '200', tabindex: '0', 'aria-label': 'Resize panel',
      },
    );
    assert.equal(await stored(page), null, 'set-up remembers nothing');
    assert.deepEqual(await page.evaluate(() => window.widths), [200]);
    assert.deepEqual(page.pageErrors, []);
    await page.context().close();
  });

  test('starting width from the options and storage', async () => {
    const cases = [
      { name: 'nothing remembered', stored: null, expected: '200px' },
      { name: 'remembered width', stored: '312', expected: '312px' },
      { name: 'remembered width beyond max is clamped', stored: '9000', expected: '400px' },
      { name: 'remembered width below min is clamped', stored: '40', expected: '100px' },
      { name: 'remembered nonsense', stored: 'not a number', expected: '200px' },
      { name: 'remembered empty text', stored: '', expected: '200px' },
      { name: 'remembered infinity', stored: 'Infinity', expected: '200px' },
      { name: 'no number options: min 120, max 640, initial = min', options: {}, expected: '120px', range: ['120', '640'] },
      {
        name: 'options that are not numbers take the defaults',
        options: { min: '150', max: null, initial: Number.NaN },
        expected: '120px',
        range: ['120', '640'],
      },
      { name: 'initial defaults to min', options: { min: 150, max: 300 }, expected: '150px', range: ['150', '300'] },
      { name: 'initial below min is clamped', options: { min: 100, max: 400, initial: 20 }, expected: '100px' },
      { name: 'initial above max is clamped', options: { min: 100, max: 400, initial: 999 }, expected: '400px' },
      { name: 'a remembered width wins over initial', options: { min: 100, max: 900, initial: 150 }, stored: '640', expected: '640px', range: ['100', '900'] },
      { name: 'fractional limits are rounded on the handle', options: { min: 99.6, max: 400.4, initial: 200 }, expected: '200px', range: ['100', '400'] },
    ];
    for (const { name, options = limits, stored = null, expected, range = ['100', '400'] } of cases) {
      const page = await openPane({ options, stored });
      assert.equal(await property(page), expected, name);
      assert.deepEqual(
        await page.evaluate(() => ['aria-valuemin', 'aria-valuemax'].map((a) => document.getElementById('handle').getAttribute(a))),
        range,
        name,
      );
      await page.context().close();
    }
  });

  test('keeps a label and tab order the page gave the handle, and sets the property on the target', async () => {
    const page = await openPage(browser, server, { path: 'fixture.html', width: 1000, height: 400 });
    await page.evaluate(() => {
      const handle = document.getElementById('handle');
      handle.setAttribute('aria-label', 'Resize the sidebar');
      handle.setAttribute('tabindex', '-1');
    });
    await setUp(page, { target: 'split' });
    assert.deepEqual(
      await page.evaluate(() => ['aria-label', 'tabindex'].map((a) => document.getElementById('handle').getAttribute(a))),
      ['Resize the sidebar', '-1'],
    );
    assert.equal(await property(page, 'split'), '200px');
    assert.equal(await property(page), '', 'the root element is left alone');
    await page.context().close();
  });

  test('answers null without an error when there is no handle', async () => {
    const page = await openPage(browser, server, { path: 'fixture.html', width: 1000, height: 400 });
    const answers = await page.evaluate(() => [
      Panes.resizable({ handle: document.getElementById('no-such-handle'), variable: '--x', key: 'x' }),
      Panes.resizable({ variable: '--x', key: 'x' }),
      Panes.resizable(),
    ]);
    assert.deepEqual(answers, [null, null, null]);
    assert.deepEqual(page.pageErrors, []);
    await page.context().close();
  });
});

describe('pointer', () => {
  test('dragging resizes, clamps within one drag and is remembered once, on release', async () => {
    const cases = [
      { name: 'towards the end', offsets: [60], seen: ['260px'], stored: '260' },
      { name: 'back and forth', offsets: [60, -30], seen: ['260px', '170px'], stored: '170' },
      { name: 'beyond both limits in one drag', offsets: [-9000, 9000, 10], seen: ['100px', '400px', '210px'], stored: '210' },
      { name: 'pane after the handle grows leftwards', options: { ...limits, edge: 'end' }, offsets: [-60, 30], seen: ['260px', '170px'], stored: '170' },
      { name: 'an unknown edge is the start', options: { ...limits, edge: 'left' }, offsets: [60], seen: ['260px'], stored: '260' },
    ];
    for (const { name, options = limits, offsets, seen, stored: expected } of cases) {
      const page = await openPane({ options });
      assert.deepEqual(await drag(page, offsets, { release: false }), seen, name);
      assert.equal(await stored(page), null, `${name}: nothing is stored while moving`);
      assert.equal(await resizing(page), true, `${name}: the page is marked as resizing`);
      await page.mouse.up();
      assert.equal(await stored(page), expected, name);
      assert.equal(await resizing(page), false, name);
      const last = Number.parseFloat(seen.at(-1));
      assert.equal(await leftPaneWidth(page), last, `${name}: the layout follows`);
      assert.equal(await page.locator('#handle').getAttribute('aria-valuenow'), String(last), name);
      assert.deepEqual(await page.evaluate(() => window.widths), [200, ...seen.map(Number.parseFloat)], `${name}: onChange`);
      await page.context().close();
    }
  });

  test('presses and moves that are not a primary-button drag change nothing', async () => {
    const cases = [
      { name: 'right button', act: (page) => drag(page, [60], { button: 'right' }) },
      { name: 'middle button', act: (page) => drag(page, [60], { button: 'middle' }) },
      {
        name: 'move without a press',
        act: async (page) => {
          const start = await handleCentre(page);
          await page.mouse.move(start.x, start.y);
          await page.mouse.move(start.x + 80, start.y);
        },
      },
      {
        name: 'move after the release',
        act: async (page) => {
          await drag(page, []);
          const start = await handleCentre(page);
          await page.mouse.move(start.x + 80, start.y);
        },
      },
    ];
    for (const { name, act } of cases) {
      const page = await openPane();
      await act(page);
      assert.equal(await property(page), '200px', name);
      assert.equal(await resizing(page), false, name);
      await page.context().close();
    }
  });

  test('a cancelled pointer ends the drag and keeps the width; an uncapturable pointer still drags', async () => {
    const page = await openPane();
    // Synthetic pointers are not active pointers, so capturing and releasing them fails.
    const result = await page.evaluate(() => {
      const handle = document.getElementById('handle');
      const send = (type, clientX, pointerId = 7) =>
        handle.dispatchEvent(new PointerEvent(type, { clientX, pointerId, button: 0, bubbles: true, cancelable: true }));
      send('pointerdown', 500);
      const resizingDuring = document.documentElement.classList.contains('pane-resizing');
      send('pointermove', 540, 8); // another pointer does not steer this drag
      send('pointermove', 550);
      send('pointercancel', 550);
      send('pointermove', 600);
      return {
        resizingDuring,
        resizingAfter: document.documentElement.classList.contains('pane-resizing'),
        width: window.pane.width(),
      };
    });
    assert.deepEqual(result, { resizingDuring: true, resizingAfter: false, width: 250 });
    assert.equal(await stored(page), '250');
    assert.deepEqual(page.pageErrors, []);
    await page.context().close();
  });
});

describe('keyboard', () => {
  test('keys on the focused handle move the width and remember it at once', async () => {
    const cases = [
      {
        name: 'arrows, with Shift for larger steps',
        keys: ['ArrowRight', 'Shift+ArrowRight', 'ArrowLeft', 'Shift+ArrowLeft'],
        widths: [216, 264, 248, 200],
      },
      { name: 'arrows with the pane after the handle', options: { ...limits, edge: 'end' }, keys: ['ArrowRight', 'ArrowLeft', 'ArrowLeft'], widths: [184, 200, 216] },
      { name: 'End, Home, Enter, Space', keys: ['End', 'Home', 'Enter', 'End', 'Space'], widths: [400, 100, 200, 400, 200] },
      { name: 'arrows stop at the limits', keys: ['End', 'ArrowRight', 'Home', 'Shift+ArrowLeft'], widths: [400, 400, 100, 100] },
      { name: 'from a remembered width', stored: '390', keys: ['ArrowRight'], widths: [400] },
    ];
    for (const { name, options = limits, stored: remembered = null, keys, widths } of cases) {
      const page = await openPane({ options, stored: remembered });
      await page.focus('#handle');
      for (const [index, key] of keys.entries()) {
        await page.keyboard.press(key);
        assert.equal(await property(page), `${widths[index]}px`, `${name}: after ${key}`);
        assert.equal(await stored(page), String(widths[index]), `${name}: stored after ${key}`);
      }
      const handled = (await page.evaluate(() => window.keysSeen)).filter((seen) => seen.key !== 'Shift');
      assert.ok(handled.every((seen) => seen.cancelled), `${name}: defaults cancelled`);
      await page.context().close();
    }
  });

  test('other keys are left alone', async () => {
    const page = await openPane();
    await page.focus('#handle');
    for (const key of ['a', 'ArrowUp', 'PageDown', 'Tab']) await page.keyboard.press(key);
    assert.deepEqual(
      (await page.evaluate(() => window.keysSeen)).map(({ key, cancelled }) => [key, cancelled]),
      [['a', false], ['ArrowUp', false], ['PageDown', false], ['Tab', false]],
    );
    assert.equal(await page.evaluate(() => document.activeElement.id), 'after', 'Tab still moves the focus on');
    assert.equal(await property(page), '200px');
    assert.equal(await stored(page), null);
    await page.context().close();
  });
});

describe('reset and the control object', () => {
  test('a double click forgets the width and goes back to initial, also at the next start', async () => {
    const page = await openPane();
    await page.focus('#handle');
    await page.keyboard.press('End');
    assert.equal(await stored(page), '400');
    await page.locator('#handle').dblclick();
    assert.equal(await property(page), '200px');
    assert.equal(await stored(page), null);
    await page.reload();
    await setUp(page);
    assert.equal(await property(page), '200px');
    await page.context().close();
  });

  test('set clamps and remembers, reset forgets, width reads, destroy stops listening', async () => {
    const page = await openPane();
    const steps = await page.evaluate((key) => {
      const seen = [];
      const note = (what) => seen.push([what, window.pane.width(), localStorage.getItem(key)]);
      window.pane.set(333.4);
      note('set');
      window.pane.set(9000);
      note('set beyond max');
      window.pane.set('250');
      note('set with text');
      window.pane.reset();
      note('reset');
      return seen;
    }, storageKey);
    assert.deepEqual(steps, [
      ['set', 333.4, '333'],
      ['set beyond max', 400, '400'],
      ['set with text', 400, '400'],
      ['reset', 200, null],
    ]);
    assert.equal(await property(page), '200px');

    await drag(page, [20], { release: false });
    await page.evaluate(() => window.pane.destroy());
    assert.equal(await resizing(page), false, 'a drag cut short by destroy does not leave the page resizing');
    await page.mouse.move(900, 100);
    await page.mouse.up();
    await page.focus('#handle');
    await page.keyboard.press('End');
    await page.locator('#handle').dblclick();
    assert.equal(await property(page), '220px');
    assert.equal(await stored(page), null);
    await page.context().close();
  });
});

describe('storage', () => {
  test('storage that refuses, fails or is missing reads as nothing remembered; resizing goes on', async () => {
    for (const storage of ['refusing', 'failing', 'missing']) {
      const page = await openPane({ storage });
      assert.equal(await property(page), '200px', storage);
      const answers = await page.evaluate(() => {
        const handle = document.getElementById('handle');
        const send = (type, clientX) =>
          handle.dispatchEvent(new PointerEvent(type, { clientX, pointerId: 1, button: 0, bubbles: true, cancelable: true }));
        send('pointerdown', 0);
        send('pointermove', 50);
        send('pointerup', 50);
        const afterDrag = window.pane.width();
        handle.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }));
        const afterKey = window.pane.width();
        handle.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
        return { afterDrag, afterKey, afterReset: window.pane.width(), remembered: Panes.remembered('test.left'), forget: Panes.forget('test.left') };
      });
      assert.deepEqual(answers, { afterDrag: 250, afterKey: 266, afterReset: 200, remembered: null, forget: undefined }, storage);
      assert.deepEqual(page.pageErrors, [], storage);
      await page.context().close();
    }
  });

  test('remembered and forget work on the stored text under the pane prefix', async () => {
    const page = await openPage(browser, server, { path: 'fixture.html', width: 1000, height: 400 });
    const answers = await page.evaluate(() => {
      const values = { 'hub.sidebar': '312', fraction: '312.5', negative: '-4', word: 'wide', px: '250px', empty: '' };
      for (const [key, text] of Object.entries(values)) localStorage.setItem(`ulvanor.pane.${key}`, text);
      localStorage.setItem('hub.sidebar', '99'); // not under the prefix
      const read = Object.fromEntries([...Object.keys(values), 'absent'].map((key) => [key, Panes.remembered(key)]));
      Panes.forget('hub.sidebar');
      return { read, afterForget: Panes.remembered('hub.sidebar'), unprefixed: localStorage.getItem('hub.sidebar') };
    });
    assert.deepEqual(answers, {
      read: { 'hub.sidebar': 312, fraction: 312.5, negative: -4, word: null, px: null, empty: null, absent: null },
      afterForget: null,
      unprefixed: '99',
    });
    await page.context().close();
  });
});

test('loaded by a module system, the script exports the object instead of publishing a global', () => {
  const source = readFileSync(path.join(pageRoot, 'shell', 'panes.js'), 'utf8');
  const asModule = { module: { exports: {} } };
  vm.runInNewContext(source, asModule);
  assert.deepEqual(Object.keys(asModule.module.exports).sort(), ['forget', 'remembered', 'resizable']);
  assert.equal(asModule.Panes, undefined);

  const asScript = {};
  vm.runInNewContext(source, asScript);
  assert.deepEqual(Object.keys(asScript.Panes).sort(), ['forget', 'remembered', 'resizable']);
});
