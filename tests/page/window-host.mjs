// The shell's window object for the caption tests, beside the scripted host of app-host.mjs: each
// operation of `UlvanorHost.window` goes through the scripted `invoke` as the command "window.<operation>",
// so it is recorded with the other calls and answered from the same plan. The page's resize and focus
// callbacks are kept in `hostScript.listeners`; `hostScript.fire('resized' | 'focus', payload)` calls them
// as the shell's events would.

import { openPage } from './harness.mjs';
import { scriptedHostScript } from './app-host.mjs';

function installScriptedWindow() {
  const host = window.UlvanorHost;
  if (!host) return;
  const recorder = window.hostScript;
  recorder.listeners = { resized: [], focus: [] };
  recorder.fire = (name, payload) => {
    for (const callback of recorder.listeners[name]) callback(payload);
  };
  const operation = (name, ...keys) => (...values) =>
    host.invoke(`window.${name}`, Object.fromEntries(keys.map((key, index) => [key, values[index]])));
  const listener = (name, event) => (callback) => {
    recorder.listeners[event].push(callback);
    return host.invoke(`window.${name}`, {});
  };
  host.window = {
    startDragging: operation('startDragging'),
    startResizeDragging: operation('startResizeDragging', 'edge'),
    toggleMaximize: operation('toggleMaximize'),
    minimize: operation('minimize'),
    close: operation('close'),
    isMaximized: operation('isMaximized'),
    setBackgroundColor: operation('setBackgroundColor', 'red', 'green', 'blue', 'alpha'),
    onResized: listener('onResized', 'resized'),
    onFocusChanged: listener('onFocusChanged', 'focus'),
  };
}

// A window whose every operation works; the window is not maximised.
export function windowAnswers(extra = {}) {
  const done = { value: null };
  return {
    'window.startDragging': done,
    'window.startResizeDragging': done,
    'window.toggleMaximize': done,
    'window.minimize': done,
    'window.close': done,
    'window.isMaximized': { value: false },
    'window.setBackgroundColor': done,
    'window.onResized': done,
    'window.onFocusChanged': done,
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

// Opens `path` with the scripted host (config as app-host.mjs takes it) and, unless `window: false`, the
// scripted window, and waits until the caption has decided its mode; `before` is more script to run first.
export async function openWithWindow(browser, server, config, { path = 'index.html', window = true, before = '', width, height } = {}) {
  const script = [
    `(${recordConsole})();`,
    before,
    scriptedHostScript(config),
    window ? `(${installScriptedWindow})();` : '',
  ].join('\n');
  const page = await openPage(browser, server, { initScript: script, path, width, height, waitForScripts: path === 'index.html' });
  await page.waitForFunction(() => document.documentElement.hasAttribute('data-titlebar'));
  return page;
}

export const consoleLog = (page) => page.evaluate(() => window.consoleLog);
