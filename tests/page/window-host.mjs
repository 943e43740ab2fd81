// The caption tests' window, beside the scripted native side of app-host.mjs: the page's real
// `UlvanorHost.window` sends each operation as its shell command ("plugin:window|start_dragging", ...),
// recorded with the other calls and answered from the same plan; `hostScript.fire("uv://resized" |
// "uv://focus-changed", payload)` delivers the shell's events to the page.

import { openPage } from './harness.mjs';
import { scriptedHostScript } from './app-host.mjs';

// The operations the window's shell commands stand for.
export const windowCommand = {
  startDragging: 'plugin:window|start_dragging',
  startResizeDragging: 'plugin:window|start_resize_dragging',
  toggleMaximize: 'plugin:window|toggle_maximize',
  minimize: 'plugin:window|minimize',
  close: 'plugin:window|close',
  isMaximized: 'plugin:window|is_maximized',
  setBackgroundColor: 'plugin:window|set_background_color',
};

// A window whose every operation works; the window is not maximised.
export function windowAnswers(extra = {}) {
  const done = { value: null };
  return {
    [windowCommand.startDragging]: done,
    [windowCommand.startResizeDragging]: done,
    [windowCommand.toggleMaximize]: done,
    [windowCommand.minimize]: done,
    [windowCommand.close]: done,
    [windowCommand.isMaximized]: { value: false },
    [windowCommand.setBackgroundColor]: done,
    ...extra,
  };
}

// The caption commands of a Windows machine that draws its own caption.
export function captionAnswers(extra = {}) {
  return {
    get_setting: { value: null },
    set_setting: { value: null },
    titlebar_default: { value: true },
    titlebar_appearance: {
      value: { platform: 'windows', style: 'system', layout: ':minimize,maximize,close', icons: {}, cornerRadius: 0 },
    },
    titlebar_install: { value: null },
    titlebar_set_max_button: { value: null },
    titlebar_max_hovered: { value: false },
    ...windowAnswers(),
    ...extra,
  };
}

// Warnings and errors the page writes, as [level, text] in `window.consoleLog`.
function recordConsole() {
  window.consoleLog = [];
  for (const level of ['warn', 'error']) {
    const original = console[level].bind(console);
    console[level] = (...values) => {
      window.consoleLog.push([level, values.map((value) => (typeof value === 'string' ? value : String(value?.message ?? value))).join(' ')]);
      original(...values);
    };
  }
}

// Opens `path` with the scripted native side (config as app-host.mjs takes it; `windowApi: false` for a
// shell without window operations) and waits until the caption has decided its mode; `before` is more
// script to run first.
export async function openWithWindow(browser, server, config, { path = 'index.html', before = '', width, height } = {}) {
  const script = [`(${recordConsole})();`, before, scriptedHostScript(config)].join('\n');
  const page = await openPage(browser, server, { initScript: script, path, width, height, waitForScripts: path === 'index.html' });
  await page.waitForFunction(() => document.documentElement.hasAttribute('data-titlebar'));
  return page;
}

export const consoleLog = (page) => page.evaluate(() => window.consoleLog);
