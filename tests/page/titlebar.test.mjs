// The caption row (shell/titlebar.js and titlebar.css) in the Hub page and on a bare page, against a
// scripted native side: the mode it decides, what it does when commands fail, the button faces, the
// Linux button layout, which presses drag or maximise, the Maximise rectangle it reports, the hover poll
// and the window background.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { callsOf, settle, workingAnswers } from './app-host.mjs';
import { captionAnswers, consoleLog, openWithWindow, windowCommand } from './window-host.mjs';

// A page with nothing marked as the caption row: the script builds its own bar.
const barePage = `<!DOCTYPE html>
<html lang="en-GB"><head><meta charset="utf-8"><title>A bare page</title>
<link rel="stylesheet" href="./shell/titlebar.css"></head>
<body><p>Content</p><script src="./shell/titlebar.js"></script></body></html>`;

const linuxAppearance = (layout, icons = {}) => ({
  value: { platform: 'linux', style: 'system', layout, icons, cornerRadius: 0 },
});

// A 1 by 1 PNG, as the native side sends a theme icon.
const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

const commandsCalled = (page) => page.evaluate(() => window.hostScript.calls.map((call) => call.command));
// The operations the person's presses asked of the window.
const windowCalls = async (page) => (await commandsCalled(page)).filter((command) => command.startsWith('plugin:window|') && !/\|(is_maximized|set_background_color)$/.test(command));
const forgetCalls = (page) => page.evaluate(() => {
  window.hostScript.calls.length = 0;
});
// The caption's hover poll interval (titlebar.js).
const HOVER_POLL_MS = 32;
// Resolves once a page timer of `ms` fired: the page runs its timers in the order they are due, so a poll
// still running would have fired before it, however slow the machine.
const pageTimersRun = (page, ms) => page.evaluate((wait) => new Promise((resolve) => setTimeout(resolve, wait)), ms);
const root = (page, name) => page.evaluate((attribute) => document.documentElement.getAttribute(attribute), name);

// Waits until start-up has finished: installed, or settled in system mode.
async function started(page) {
  await page.waitForFunction(() => {
    const calls = window.hostScript.calls.map((call) => call.command);
    return document.documentElement.dataset.titlebar === 'system' || calls.includes('titlebar_install');
  });
  await settle(page);
}

async function openHubCaption(chromium, extra = {}, options = {}) {
  const page = await openWithWindow(chromium.browser, chromium.server, {
    answers: { ...workingAnswers(), ...captionAnswers(extra) },
  }, options);
  await started(page);
  return page;
}

function buttonsOf(page) {
  return page.$$eval('.uv-caption-buttons', (groups) => groups.map((group) => ({
    start: group.classList.contains('uv-caption-buttons-start'),
    buttons: [...group.children].map((button) => [button.className, button.getAttribute('aria-label'), button.tabIndex]),
  })));
}

// How each button is painted: "icon <address>", "glyph <code point>" or "drawn <shapes>".
function facesOf(page) {
  return page.$$eval('.uv-caption-btn', (buttons) => buttons.map((button) => {
    const icon = button.querySelector('.uv-caption-theme-icon');
    if (icon) return `icon ${icon.style.getPropertyValue('--caption-icon')}`;
    const svg = button.querySelector('svg');
    if (svg) {
      return `drawn ${[...svg.children].map((shape) => `${shape.localName}(${[...shape.attributes].map((a) => `${a.name}=${a.value}`).join(' ')})`).join(' ')}`;
    }
    return `glyph ${button.textContent.codePointAt(0).toString(16)}`;
  }));
}

const maxButtonBox = (page) => page.$eval('.uv-caption-max', (button) => {
  const box = button.getBoundingClientRect();
  return { x: box.left, y: box.top, width: box.width, height: box.height };
});

describe('the caption row', { timeout: 240_000 }, () => {
  const chromium = useChromium({ extraFiles: { '/bare.html': { type: 'text/html; charset=utf-8', body: barePage } } });

  test('takes the stored mode, otherwise the native default, and never goes without a caption', async () => {
    const cases = [
      { name: 'stored system over a default of true', answers: { get_setting: { value: 'system' } }, mode: 'system', asksDefault: false },
      { name: 'stored integrated over a default of false', answers: { get_setting: { value: 'integrated' }, titlebar_default: { value: false } }, mode: 'integrated', asksDefault: false },
      { name: 'any other stored value', answers: { get_setting: { value: 'Integrated' } }, mode: 'integrated', asksDefault: true },
      { name: 'nothing stored, default false', answers: { titlebar_default: { value: false } }, mode: 'system', asksDefault: true },
      { name: 'default failing', answers: { titlebar_default: { error: 'no default' } }, mode: 'system', asksDefault: true, warning: '[titlebar] titlebar_default failed: no default' },
      { name: 'setting failing', answers: { get_setting: { error: 'settings unreadable' } }, mode: 'integrated', asksDefault: true, warning: '[titlebar] get_setting failed: settings unreadable' },
    ];
    for (const c of cases) {
      const page = await openHubCaption(chromium, c.answers);
      try {
        const called = await commandsCalled(page);
        assert.equal(await root(page, 'data-titlebar'), c.mode, c.name);
        assert.equal(called.includes('titlebar_default'), c.asksDefault, c.name);
        assert.equal(called.includes('titlebar_install'), c.mode === 'integrated', c.name);
        assert.equal(await page.locator('.uv-caption-buttons').count(), c.mode === 'integrated' ? 1 : 0, c.name);
        assert.ok((await callsOf(page, 'get_setting')).some((args) => args.key === 'titlebar'), c.name);
        if (c.warning) assert.ok((await consoleLog(page)).some(([level, text]) => level === 'warn' && text === c.warning), c.name);
        // The system caption is there: the page's row keeps its own room after the profile button.
        if (c.mode === 'system') assert.equal(await page.$eval('.top-actions', (group) => getComputedStyle(group).paddingRight), '16px');
      } finally {
        await page.context().close();
      }
    }
  });

  test('falls back to the system caption, buttons removed, when wiring or installing fails', async () => {
    const cases = [
      { name: 'install refused', answers: { titlebar_install: { error: 'no native window handle' } }, error: 'no native window handle' },
      { name: 'window events refused', answers: { 'plugin:event|listen': { error: 'Command plugin:event|listen not allowed by ACL' } }, error: 'Command plugin:event|listen not allowed by ACL' },
    ];
    for (const c of cases) {
      const page = await openHubCaption(chromium, c.answers);
      try {
        await page.waitForFunction(() => document.documentElement.dataset.titlebar === 'system');
        assert.equal(await page.locator('.uv-caption-buttons').count(), 0, c.name);
        assert.ok((await consoleLog(page)).some(([level, text]) => level === 'error' && text === `Could not install integrated window controls ${c.error}`), c.name);
        // Nothing the person presses in the row moves the window now.
        await forgetCalls(page);
        await page.mouse.dblclick(700, 16);
        await settle(page);
        assert.deepEqual(await windowCalls(page), [], c.name);
      } finally {
        await page.context().close();
      }
    }
  });

  test('without the shell window object draws inert buttons, still installs, and reports nothing', async () => {
    const page = await openWithWindow(chromium.browser, chromium.server, {
      answers: { ...workingAnswers(), ...captionAnswers() },
      windowApi: false,
    });
    try {
      await started(page);
      assert.equal(await root(page, 'data-titlebar'), 'integrated');
      assert.equal(await page.locator('.uv-caption-btn').count(), 3);
      await page.click('.uv-caption-close');
      await settle(page);
      const called = await commandsCalled(page);
      assert.ok(called.includes('titlebar_install'));
      assert.ok(!called.includes('titlebar_set_max_button'));
      assert.deepEqual(called.filter((command) => command.startsWith('plugin:')), []);
    } finally {
      await page.context().close();
    }
  });

  test('puts the Windows buttons at the end of the Hub top bar, out of the tab order, and runs them', async () => {
    const page = await openHubCaption(chromium);
    try {
      assert.equal(await root(page, 'data-titlebar-mount'), 'host');
      assert.equal(await root(page, 'data-caption-platform'), 'windows');
      assert.equal(await root(page, 'data-caption-style'), 'system');
      assert.deepEqual(await buttonsOf(page), [{
        start: false,
        buttons: [
          ['uv-caption-btn uv-caption-min', 'Minimise', -1],
          ['uv-caption-btn uv-caption-max', 'Maximise', -1],
          ['uv-caption-btn uv-caption-close', 'Close', -1],
        ],
      }]);
      assert.equal(await page.$eval('.topbar', (bar) => bar.lastElementChild.className), 'uv-caption-buttons');
      const layout = await page.evaluate(() => {
        const bar = document.querySelector('.topbar').getBoundingClientRect();
        const group = document.querySelector('.uv-caption-buttons').getBoundingClientRect();
        const profile = document.getElementById('profileButton').getBoundingClientRect();
        return { barRight: bar.right, groupRight: group.right, groupTop: group.top - bar.top, width: group.width, gap: group.left - profile.right };
      });
      assert.deepEqual(layout, { barRight: layout.groupRight, groupRight: layout.groupRight, groupTop: 0, width: 138, gap: layout.gap });
      assert.ok(layout.gap >= 8, `the group keeps ${layout.gap}px from the profile button`);

      for (const [button, operation] of [['.uv-caption-min', 'minimize'], ['.uv-caption-max', 'toggleMaximize'], ['.uv-caption-close', 'close']]) {
        await forgetCalls(page);
        await page.click(button);
        await settle(page);
        assert.deepEqual(await windowCalls(page), [windowCommand[operation]]);
      }
    } finally {
      await page.context().close();
    }
  });

  test('paints theme icons, the icon-font glyphs, or the drawn faces', async () => {
    const drawn = [
      'drawn line(x1=0 y1=5 x2=10 y2=5)',
      'drawn rect(x=0.5 y=0.5 width=9 height=9)',
      'drawn line(x1=0 y1=0 x2=10 y2=10) line(x1=10 y1=0 x2=0 y2=10)',
    ];
    // A face of the Segoe family name, drawn from a font this machine has.
    const segoeStandIn = `document.fonts.add(new FontFace('Segoe Fluent Icons', 'local("DejaVu Sans")'));
      document.fonts.forEach((face) => face.load());`;
    const cases = [
      { name: 'Windows without the Segoe fonts', answers: {}, faces: drawn },
      {
        name: 'Windows with the Segoe fonts',
        answers: {},
        before: segoeStandIn,
        faces: ['glyph e921', 'glyph e922', 'glyph e8bb'],
      },
      {
        name: 'theme icons, one of them not a PNG data address',
        answers: {
          titlebar_appearance: linuxAppearance(':minimize,maximize,close', {
            minimize: PNG, maximize: 'data:image/svg+xml,<svg/>', close: `${PNG}")`,
          }),
        },
        faces: [`icon url("${PNG}")`, drawn[1], drawn[2]],
      },
    ];
    for (const c of cases) {
      const page = await openWithWindow(chromium.browser, chromium.server, {
        answers: { ...workingAnswers(), ...captionAnswers(c.answers) },
      }, { before: c.before ?? '' });
      try {
        await started(page);
        if (c.before) {
          // The faces are painted again after every resize, by then with the font loaded.
          await page.evaluate(() => document.fonts.ready);
          await page.evaluate(() => window.hostScript.fire('uv://resized', { width: 1580, height: 980 }));
          await settle(page);
        }
        assert.deepEqual(await facesOf(page), c.faces, c.name);
      } finally {
        await page.context().close();
      }
    }
  });

  test('on Linux follows the desktop button layout, keeps the buttons in the tab order and reports nothing', async () => {
    const cases = [
      { layout: 'icon:minimize,maximize,close', start: [], end: ['min', 'max', 'close'] },
      { layout: 'close,minimize,maximize:', start: ['close', 'min', 'max'], end: [] },
      { layout: 'close:appmenu,maximize', start: ['close'], end: ['max'] },
      { layout: 'menu:close,close', start: [], end: ['close'] },
      { layout: ':', start: [], end: [] },
    ];
    for (const c of cases) {
      const page = await openHubCaption(chromium, { titlebar_appearance: linuxAppearance(c.layout) });
      try {
        const groups = await buttonsOf(page);
        const side = (start) => groups.filter((group) => group.start === start)
          .flatMap((group) => group.buttons.map(([className]) => className.replace('uv-caption-btn uv-caption-', '')));
        assert.deepEqual({ start: side(true), end: side(false) }, { start: c.start, end: c.end }, c.layout);
        assert.ok(groups.every((group) => group.buttons.every(([, , tabIndex]) => tabIndex === 0)), c.layout);
        if (c.start.length > 0) assert.equal(await page.$eval('.topbar', (bar) => bar.firstElementChild.className), 'uv-caption-buttons uv-caption-buttons-start');
        await page.mouse.move(700, 16);
        await pageTimersRun(page, 3 * HOVER_POLL_MS);
        const called = await commandsCalled(page);
        assert.ok(!called.includes('titlebar_set_max_button'), c.layout);
        assert.ok(!called.includes('titlebar_max_hovered'), c.layout);
        assert.ok(!called.includes(windowCommand.setBackgroundColor), c.layout);
      } finally {
        await page.context().close();
      }
    }
  });

  test('drags from bare row and the sidebar strip, maximises on a double press, and leaves controls alone', async () => {
    const page = await openHubCaption(chromium);
    try {
      const points = await page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect();
        const search = box('.global-search');
        const sync = box('.sync-state');
        const brand = box('.brand');
        const strip = box('.sidebar-top');
        const profile = box('#profileButton');
        const input = box('#search');
        return {
          bare: [(search.right + sync.left) / 2, search.top + search.height / 2],
          syncNote: [sync.left + 30, sync.top + sync.height / 2],
          strip: [(brand.right + strip.right) / 2, brand.top + brand.height / 2],
          brand: [brand.left + 10, brand.top + brand.height / 2],
          input: [input.left + 20, input.top + input.height / 2],
          profile: [profile.left + 20, profile.top + profile.height / 2],
        };
      });
      const cases = [
        { name: 'bare row', at: points.bare, press: [windowCommand.startDragging], double: [windowCommand.startDragging, windowCommand.toggleMaximize] },
        { name: 'the sync note', at: points.syncNote, press: [windowCommand.startDragging], double: [windowCommand.startDragging, windowCommand.toggleMaximize] },
        { name: 'sidebar strip', at: points.strip, press: [windowCommand.startDragging], double: [windowCommand.startDragging, windowCommand.toggleMaximize] },
        { name: 'brand button', at: points.brand, press: [], double: [] },
        { name: 'search field', at: points.input, press: [], double: [] },
        { name: 'profile button', at: points.profile, press: [], double: [] },
      ];
      for (const c of cases) {
        // The profile button opens the account dialog; it is closed again before the next case.
        await page.evaluate(() => document.getElementById('accountDialog').close());
        await forgetCalls(page);
        await page.mouse.click(...c.at);
        await settle(page);
        assert.deepEqual(await windowCalls(page), c.press, `press on ${c.name}`);
        await page.evaluate(() => document.getElementById('accountDialog').close());
        await forgetCalls(page);
        await page.mouse.dblclick(...c.at);
        await settle(page);
        assert.deepEqual(await windowCalls(page), c.double, `double press on ${c.name}`);
      }
      await forgetCalls(page);
      await page.mouse.click(...points.bare, { button: 'right' });
      await page.mouse.click(...points.bare, { button: 'middle' });
      await settle(page);
      assert.deepEqual(await windowCalls(page), [], 'other buttons than the primary one');
    } finally {
      await page.context().close();
    }
  });

  test('gives the top edge back as resize strips, which go while maximised', async () => {
    const page = await openHubCaption(chromium);
    try {
      const strips = await page.$$eval('.uv-resize-edge', (elements) => elements.map((strip) => {
        const box = strip.getBoundingClientRect();
        return [strip.className, box.left, box.top, box.width, box.height, getComputedStyle(strip).cursor];
      }));
      assert.deepEqual(strips, [
        ['uv-resize-edge uv-resize-n', 14, 0, 1580 - 28, 6, 'ns-resize'],
        ['uv-resize-edge uv-resize-nw', 0, 0, 14, 6, 'nwse-resize'],
        ['uv-resize-edge uv-resize-ne', 1580 - 14, 0, 14, 6, 'nesw-resize'],
      ]);
      for (const [x, edge] of [[700, 'North'], [5, 'NorthWest'], [1575, 'NorthEast']]) {
        await forgetCalls(page);
        await page.mouse.click(x, 2);
        await settle(page);
        assert.deepEqual(await callsOf(page, windowCommand.startResizeDragging), [{ value: edge }]);
        assert.deepEqual(await windowCalls(page), [windowCommand.startResizeDragging], 'the row under it does not drag too');
      }

      await page.evaluate(() => {
        window.hostScript.answers['plugin:window|is_maximized'] = { value: true };
        window.hostScript.fire('uv://resized', { width: 1580, height: 980 });
      });
      await page.waitForFunction(() => document.documentElement.dataset.windowMaximized === 'true');
      const maximised = await page.evaluate(() => ({
        label: document.querySelector('.uv-caption-max').getAttribute('aria-label'),
        face: document.querySelector('.uv-caption-max').dataset.uvFace,
        strips: [...document.querySelectorAll('.uv-resize-edge')].map((strip) => getComputedStyle(strip).display),
        padding: getComputedStyle(document.querySelector('.topbar')).paddingLeft,
        inset: document.documentElement.style.getPropertyValue('--uv-caption-inset'),
      }));
      assert.deepEqual(maximised, { label: 'Restore', face: 'restore', strips: ['none', 'none', 'none'], padding: '44px', inset: '8px' });
      assert.match((await facesOf(page))[1], /^drawn rect\(x=0.5 y=2.5 width=7 height=7\) polyline\(points=2.5,2.5 2.5,0.5 9.5,0.5 9.5,7.5 7.5,7.5\)$/);

      await page.evaluate(() => {
        window.hostScript.answers['plugin:window|is_maximized'] = { error: 'no window' };
        window.hostScript.fire('uv://resized', { width: 1580, height: 980 });
      });
      await page.waitForFunction(() => document.documentElement.dataset.windowMaximized === 'false');
      assert.equal(await page.$eval('.uv-caption-max', (button) => button.getAttribute('aria-label')), 'Maximise');
      assert.equal(await page.$eval('.topbar', (bar) => getComputedStyle(bar).paddingLeft), '36px');
    } finally {
      await page.context().close();
    }
  });

  test('reports the Maximise rectangle after wiring and every resize, and a zero one while withdrawn', async () => {
    const page = await openHubCaption(chromium);
    const zero = { x: 0, y: 0, width: 0, height: 0 };
    try {
      const box = await maxButtonBox(page);
      assert.deepEqual([box.width, box.height], [46, 32]);
      assert.deepEqual(await callsOf(page, 'titlebar_set_max_button'), [box]);
      assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--uv-caption-height')), '32px');

      await forgetCalls(page);
      await page.setViewportSize({ width: 1200, height: 800 });
      await page.waitForFunction(() => window.hostScript.calls.some((call) => call.command === 'titlebar_set_max_button'));
      const narrower = await maxButtonBox(page);
      assert.equal(narrower.x, box.x - 380);
      assert.deepEqual((await callsOf(page, 'titlebar_set_max_button')).at(-1), narrower);

      await forgetCalls(page);
      await page.evaluate(() => window.hostScript.fire('uv://resized', { width: 1200, height: 800 }));
      await settle(page);
      assert.deepEqual(await callsOf(page, 'titlebar_set_max_button'), [narrower]);

      await forgetCalls(page);
      await page.evaluate(() => window.UlvanorTitlebar.suppress(true));
      await settle(page);
      assert.equal(await root(page, 'data-caption-suppressed'), 'true');
      assert.deepEqual(await callsOf(page, 'titlebar_set_max_button'), [zero]);
      await page.evaluate(() => window.UlvanorTitlebar.suppress(false));
      await settle(page);
      assert.deepEqual((await callsOf(page, 'titlebar_set_max_button')).at(-1), narrower);

      // A failed report is logged and leaves the page as it was.
      await page.evaluate(() => {
        window.hostScript.answers.titlebar_set_max_button = { error: 'no window handle' };
        window.dispatchEvent(new Event('resize'));
      });
      await settle(page);
      assert.ok((await consoleLog(page)).some(([, text]) => text === '[titlebar] titlebar_set_max_button failed: no window handle'));

      // Another mode is stored at once, shown at the next start, and withdraws the rectangle now.
      await forgetCalls(page);
      await page.evaluate(() => {
        window.hostScript.answers.titlebar_set_max_button = { value: null };
        return window.UlvanorTitlebar.setMode('system');
      });
      await page.evaluate(() => window.UlvanorTitlebar.setMode('none'));
      assert.deepEqual(await callsOf(page, 'set_setting'), [{ key: 'titlebar', value: 'system' }]);
      assert.equal(await page.evaluate(() => window.UlvanorTitlebar.mode()), 'system');
      assert.equal(await root(page, 'data-titlebar'), 'integrated');
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await settle(page);
      assert.deepEqual(await callsOf(page, 'titlebar_set_max_button'), [zero]);
      // Until then the caption on screen still works.
      await page.mouse.dblclick(700, 16);
      await settle(page);
      assert.deepEqual(await windowCalls(page), [windowCommand.startDragging, windowCommand.toggleMaximize]);
    } finally {
      await page.context().close();
    }
  });

  test('polls the native hover state only while the pointer is in the bar and mirrors it on Maximise', async () => {
    const page = await openHubCaption(chromium, { titlebar_max_hovered: { value: true } });
    const polls = async () => (await callsOf(page, 'titlebar_max_hovered')).length;
    const hovered = () => page.$eval('.uv-caption-max', (button) => button.classList.contains('is-hovered'));
    try {
      await page.mouse.move(700, 500);
      await pageTimersRun(page, 6 * HOVER_POLL_MS);
      assert.equal(await polls(), 0, 'no poll while the pointer is elsewhere');

      await page.mouse.move(700, 16);
      await page.waitForFunction(() => document.querySelector('.uv-caption-max').classList.contains('is-hovered'));
      await page.evaluate(() => {
        window.hostScript.answers.titlebar_max_hovered = { error: 'gone' };
      });
      await page.waitForFunction(() => !document.querySelector('.uv-caption-max').classList.contains('is-hovered'));
      await page.evaluate(() => {
        window.hostScript.answers.titlebar_max_hovered = { value: true };
      });
      await page.waitForFunction(() => document.querySelector('.uv-caption-max').classList.contains('is-hovered'));

      await page.mouse.move(700, 500);
      assert.equal(await hovered(), false);
      const afterLeaving = await polls();
      await pageTimersRun(page, 6 * HOVER_POLL_MS);
      assert.ok(await polls() <= afterLeaving + 1, 'the poll stops when the pointer leaves');

      await page.mouse.move(700, 16);
      await page.waitForFunction(() => document.querySelector('.uv-caption-max').classList.contains('is-hovered'));
      await page.evaluate(() => window.hostScript.fire('uv://focus-changed', { focused: false }));
      assert.equal(await hovered(), false);
      assert.equal(await root(page, 'data-window-active'), 'false');
      const afterBlur = await polls();
      await pageTimersRun(page, 6 * HOVER_POLL_MS);
      assert.ok(await polls() <= afterBlur + 1, 'the poll stops when the window loses focus');
      await page.evaluate(() => window.hostScript.fire('uv://focus-changed', { focused: true }));
      assert.equal(await root(page, 'data-window-active'), 'true');
    } finally {
      await page.context().close();
    }
  });

  test('keeps the window background in step with the page body on Windows', async () => {
    const page = await openHubCaption(chromium);
    try {
      assert.deepEqual(await callsOf(page, windowCommand.setBackgroundColor), [{ color: [237, 245, 255, 255] }]);
      await page.evaluate(() => {
        const style = document.createElement('style');
        style.textContent = ':root.night body { background: rgb(10, 20, 30) }';
        document.head.append(style);
        document.documentElement.dataset.theme = 'dark';
      });
      await settle(page);
      assert.equal((await callsOf(page, windowCommand.setBackgroundColor)).length, 1, 'the same colour is not set again');
      await page.evaluate(() => document.documentElement.classList.add('night'));
      await settle(page);
      assert.deepEqual((await callsOf(page, windowCommand.setBackgroundColor)).at(-1), { color: [10, 20, 30, 255] });
    } finally {
      await page.context().close();
    }
  });

  test('builds a bar of its own on a page without a caption row', async () => {
    const page = await openWithWindow(chromium.browser, chromium.server, { answers: captionAnswers() }, { path: 'bare.html' });
    try {
      await started(page);
      const bar = await page.evaluate(() => {
        const made = document.body.firstElementChild;
        return {
          mount: document.documentElement.dataset.titlebarMount,
          structure: [...made.querySelectorAll('*')].map((element) => element.className).filter((name) => typeof name === 'string' && name.startsWith('uv-')),
          title: made.querySelector('.uv-titlebar-title').textContent,
          height: made.getBoundingClientRect().height,
        };
      });
      assert.deepEqual(bar, {
        mount: 'standalone',
        structure: ['uv-titlebar-drag', 'uv-titlebar-title', 'uv-caption-buttons', 'uv-caption-btn uv-caption-min', 'uv-caption-btn uv-caption-max', 'uv-caption-btn uv-caption-close'],
        title: 'A bare page',
        height: 33, // a 32-pixel row over its 1-pixel border
      });
      await page.evaluate(() => window.UlvanorTitlebar.setTitle('Renamed'));
      assert.equal(await page.textContent('.uv-titlebar-title'), 'Renamed');
      await page.evaluate(() => window.UlvanorTitlebar.setTitle());
      assert.equal(await page.textContent('.uv-titlebar-title'), '');

      await forgetCalls(page);
      await page.mouse.dblclick(400, 16);
      await settle(page);
      assert.deepEqual(await windowCalls(page), [windowCommand.startDragging, windowCommand.toggleMaximize]);
      assert.equal(await page.evaluate(() => window.UlvanorTitlebar.available()), true);
    } finally {
      await page.context().close();
    }
  });
});
