// A scripted native side for the Hub page tests: a stand-in `UlvanorHost` (and, when asked, a stand-in
// account script) installed before the page's scripts run. It records every call it receives and answers
// each command from a plan the test gives:
//
//   answers: { command: response | [response, response, ...] }   a list is used up in order, its last
//                                                                  entry repeating
//   response: { value }  resolve with the value
//             { error }  reject with the text (as the native side does)
//             { errorObject }  reject with an Error carrying the text (as a page script does)
//             { hold: true }  stay pending until the test settles it with hostScript.release(...)
//
// A command without a plan fails as the real bridge fails for an unknown name. In the page, the recorder is
// `window.hostScript`: `calls` ({ command, args }), `answers` (changeable at run time), `release(command,
// response)`, `onStep` (the progress callback the last sign-in was given) and `alerts` (calls of alert()).

import { openPage } from './harness.mjs';

function installScriptedHost(config) {
  const calls = [];
  const held = [];
  const answers = config.answers ?? {};

  const take = (command) => {
    const plan = answers[command];
    if (Array.isArray(plan)) return plan.length > 1 ? plan.shift() : plan[0];
    return plan;
  };
  const settleWith = (response, resolve, reject) => {
    if ('error' in response) reject(response.error);
    else if ('errorObject' in response) reject(new Error(response.errorObject));
    else resolve(structuredClone(response.value ?? null));
  };
  const respond = (command, args) => {
    calls.push({ command, args: structuredClone(args) });
    const response = take(command);
    if (response === undefined) return Promise.reject(`Command ${command} not found`);
    return new Promise((resolve, reject) => {
      if (response.hold) held.push({ command, resolve, reject });
      else settleWith(response, resolve, reject);
    });
  };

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
      settleWith(response, entry.resolve, entry.reject);
    },
  };
  window.hostScript = recorder;
  window.alert = () => {
    recorder.alerts += 1;
  };

  if (config.bridge !== false) {
    window.UlvanorHost = { invoke: (command, args = {}) => respond(command, args) };
  }

  if (config.storage) {
    for (const [key, value] of Object.entries(config.storage)) localStorage.setItem(key, value);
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
    const account = config.account === null ? undefined : {
      whoAmI: () => respond('Account.whoAmI', {}),
      signIn: (app, appName, options) => {
        recorder.onStep = options?.onStep ?? null;
        return respond('Account.signIn', { app, appName });
      },
      signOut: () => respond('Account.signOut', {}),
      displayName: (record) => (record && (record.name || record.username)) || '',
    };
    Object.defineProperty(window, 'Account', { get: () => account, set: () => {}, configurable: false });
  }
}

export function scriptedHostScript(config = {}) {
  return `(${installScriptedHost})(${JSON.stringify(config)});`;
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
