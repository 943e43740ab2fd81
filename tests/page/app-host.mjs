// A scripted native side for the page tests. The page gets the shell's real page API (the script the
// shell injects, with the build's grant: build.mjs) over a scripted message channel in WebKit's place, so
// `UlvanorHost` is the real one and only what lies behind it is scripted. The channel records every
// command the page sends and answers each from a plan the test gives:
//
//   answers: { command: response | [response, response, ...] }   a list is used up in order, its last
//                                                                  entry repeating
//   response: { value }  answer the value
//             { error }  answer the failure text (as the native side does)
//             { errorObject }  answer a failure that is an object carrying the text as its message
//             { raw }    answer the text as it stands, whatever it holds
//             { hold: true }  stay pending until the test settles it with hostScript.release(...)
//
// A command without a plan fails as the real bridge fails for an unknown name. `plugin:event|listen` and
// `plugin:event|unlisten` keep the page's listeners as the shell does unless planned otherwise, and
// `hostScript.fire(event, payload)` delivers an event to them as the shell would ("uv://resized",
// "uv://focus-changed"). In the page, the recorder is `window.hostScript`: `calls` ({ command, args }),
// `answers` (changeable at run time), `release(command, response)`, `fire`, `onStep` (the progress
// callback the last sign-in was given) and `alerts` (calls of alert()).
//
// Other settings: `bridge: false` loads the page without a command bridge; `windowApi: false` leaves the
// page only `UlvanorHost.invoke`, as a shell without window operations would; `account` installs a
// stand-in account script (below); `storage` fills local storage; `storageFails` makes it refuse.

import { openPage } from './harness.mjs';
import { pageApiScript } from './build.mjs';

// Put before every message by the page API; the channel answers nothing without it.
const topFrameKey = 'page-tests-top-frame';

function installScriptedHost(config, key) {
  // The native side is not the page's: what page scripts do to the built-ins does not reach it.
  const { parse, stringify } = JSON;
  const calls = [];
  const held = [];
  const answers = config.answers ?? {};
  const listeners = new Map(); // the shell's event id -> { event, handler }
  let nextEventId = 1;

  const take = (command) => {
    const plan = answers[command];
    if (Array.isArray(plan)) return plan.length > 1 ? plan.shift() : plan[0];
    return plan;
  };

  // What the shell keeps for the page's event listeners, where no plan says otherwise.
  const eventCommands = {
    'plugin:event|listen': (args) => {
      const id = nextEventId++;
      listeners.set(id, { event: args.event, handler: args.handler });
      return { value: id };
    },
    'plugin:event|unlisten': (args) => {
      if (listeners.get(args.eventId)?.event === args.event) listeners.delete(args.eventId);
      return { value: null };
    },
  };

  // Answers `command` with `settle(response)` now, or later for a held one.
  const respond = (command, args, settle) => {
    calls.push({ command, args: structuredClone(args) });
    const response = take(command) ?? eventCommands[command]?.(args) ?? { error: `Command ${command} not found` };
    if (response.hold) held.push({ command, settle });
    else settle(response);
  };

  // The channel answers as the shell's bridge does: a JSON text, {"ok":true,"value":...} or
  // {"ok":false,"error":...}.
  const answerText = (response) => {
    if ('raw' in response) return response.raw;
    if ('error' in response) return stringify({ ok: false, error: response.error });
    if ('errorObject' in response) return stringify({ ok: false, error: { message: response.errorObject } });
    return stringify({ ok: true, value: response.value ?? null });
  };
  const post = (message) => new Promise((resolve, reject) => {
    if (typeof message !== 'string' || !message.startsWith(key)) {
      reject(new Error('a message without the top frame key'));
      return;
    }
    const { command, args } = parse(message.slice(key.length));
    respond(command, args, (response) => resolve(answerText(response)));
  });

  const recorder = {
    calls,
    answers,
    alerts: 0,
    onStep: null,
    heldCount: (command) => held.filter((entry) => entry.command === command).length,
    release(command, response) {
      const index = held.findIndex((entry) => entry.command === command);
      if (index < 0) throw new Error(`nothing held for ${command}`);
      const [entry] = held.splice(index, 1);
      entry.settle(response);
    },
    fire(event, payload) {
      const targets = [...listeners].filter(([, listener]) => listener.event === event).map(([id, listener]) => [id, listener.handler]);
      if (targets.length > 0) window.__ulvanorHostDeliver(event, payload, targets);
    },
  };
  window.hostScript = recorder;
  window.alert = () => {
    recorder.alerts += 1;
  };

  // WebKit's script-message channel: `window.webkit.messageHandlers` is an accessor of its prototype.
  if (config.bridge !== false) {
    const handlers = Object.freeze({ ulvanor: Object.freeze({ postMessage: post }) });
    const WebKitNamespace = function WebKitNamespace() {};
    Object.defineProperty(WebKitNamespace.prototype, 'messageHandlers', { get: () => handlers, configurable: true });
    Object.defineProperty(window, 'webkit', { value: new WebKitNamespace(), configurable: true });
  }

  if (config.storage) {
    for (const [storageKey, value] of Object.entries(config.storage)) localStorage.setItem(storageKey, value);
  }
  if (config.storageFails) {
    const refuse = () => {
      throw new DOMException('The storage is not available.', 'SecurityError');
    };
    Storage.prototype.getItem = refuse;
    Storage.prototype.setItem = refuse;
  }

  // The account script stand-in. A getter with an ignoring setter keeps it in place even when the page
  // also loads the real account script; `account: null` stands for a page without one.
  if ('account' in config) {
    const settleWith = (resolve, reject) => (response) => {
      if ('error' in response) reject(response.error);
      else if ('errorObject' in response) reject(new Error(response.errorObject));
      else resolve(structuredClone(response.value ?? null));
    };
    const ask = (command, args) => new Promise((resolve, reject) => respond(command, args, settleWith(resolve, reject)));
    const account = config.account === null ? undefined : {
      whoAmI: () => ask('Account.whoAmI', {}),
      signIn: (app, appName, options) => {
        recorder.onStep = options?.onStep ?? null;
        return ask('Account.signIn', { app, appName });
      },
      signOut: () => ask('Account.signOut', {}),
      displayName: (record) => (record && (record.name || record.username)) || '',
    };
    Object.defineProperty(window, 'Account', { get: () => account, set: () => {}, configurable: false });
  }
}

export function scriptedHostScript(config = {}) {
  const install = `(${installScriptedHost})(${JSON.stringify(config)}, ${JSON.stringify(topFrameKey)});`;
  if (config.bridge === false) return install;
  const pageApi = pageApiScript(topFrameKey);
  if (config.windowApi !== false) return `${install}\n${pageApi}`;
  // A shell that offers the page nothing but `invoke`: the real page API, run against a window object of
  // its own, from which only `invoke` is published.
  return `${install}
(() => {
  const own = { webkit: window.webkit };
  ((window) => {
${pageApi}
  })(own);
  Object.defineProperty(window, 'UlvanorHost', { value: Object.freeze({ invoke: own.UlvanorHost.invoke }), enumerable: true });
})();`;
}

// Opens the Hub page with a scripted host and waits for its first drawing of the application cards.
export async function openHub(browser, server, config = {}, { width = 1580, height = 980, waitForRender = true } = {}) {
  const page = await openPage(browser, server, { width, height, initScript: scriptedHostScript(config) });
  if (waitForRender) await page.waitForSelector('#appCards > *');
  return page;
}

// The arguments of every recorded call of one command, in order.
export function callsOf(page, command) {
  return page.evaluate((name) => window.hostScript.calls.filter((call) => call.command === name).map((call) => call.args), command);
}

export function texts(page, selector) {
  return page.locator(selector).allTextContents();
}

// Lets pending promise callbacks and any follow-up commands run.
export function settle(page) {
  return page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
}

const minute = 60_000;

// A small machine: two installed applications, one offered for download, and four recent documents. Two
// of them share an application and a file name, so they share a star.
export function fixture(now = Date.now()) {
  return {
    apps: [
      { slug: 'ivra', name: 'Ivra', description: 'Documents and letters', installed: true },
      { slug: 'tabix', name: 'Tabix', description: 'Spreadsheets', installed: true },
      { slug: 'zeta', name: 'Zeta', description: 'A newcomer', installed: false },
    ],
    recents: [
      { id: 'r1', title: 'Budget', name: 'Budget.uvtb', app: 'tabix', openedMs: now - 5 * minute },
      { id: 'r2', title: 'Budget (old copy)', name: 'Budget.uvtb', app: 'tabix', openedMs: now - 120 * minute },
      { id: 'r3', title: 'Letter', name: 'Letter.uvir', app: 'ivra', openedMs: now - 3 * 24 * 60 * minute },
      { id: 'r4', title: 'Notes', name: 'notes.zt', app: 'zeta', openedMs: now - 30 * 1000 },
    ],
  };
}

// The answers of a working machine with the fixture above; `extra` adds or replaces commands.
export function workingAnswers(extra = {}, data = fixture()) {
  return {
    local_user: { value: 'anna smith' },
    installed_apps: { value: data.apps },
    recent_documents: { value: data.recents },
    launch_app: { value: null },
    launch_recent: { value: null },
    forget_recent: { value: null },
    open_in_browser: { value: null },
    ...extra,
  };
}
