// Opens the Hub's test build under WebDriver with a private environment: by default its own data, cache
// and config folders, a LOCALAPPDATA holding one installed suite application (UlvanorTabix), a PATH of
// its own and no session bus; or the environment a test made itself (a sandbox from
// tools/demo/make-sandbox.mjs).

import { access, chmod, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { constants } from 'node:fs';
import { once } from 'node:events';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Driver, waitFor } from './webdriver.js';
import { visibleWindowsOf } from './x11.js';

export const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
export const pageDir = path.join(repoRoot, 'src');
export const buildDir = path.resolve(process.env.HUB_BUILD_DIR ?? path.join(repoRoot, 'build'));
export const automationBinary = path.join(buildDir, 'hub', 'hub-automation');
export const hubBinary = path.join(buildDir, 'hub', 'ulvanor-hub');
export const hubInvokeBinary = path.join(buildDir, 'tools', 'hub-invoke', 'hub-invoke');
export const simulatorBinary = path.join(buildDir, 'tools', 'suite-app-simulator', 'suite-app-simulator');

// Looked up once, on the runner's own PATH: the processes under test get a PATH of their own.
async function onPath(name) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter).filter(Boolean)) {
    const candidate = path.join(folder, name);
    try {
      await access(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error(`${name} is not on PATH`);
}

export async function makeHubEnvironment() {
  const root = await mkdtemp(path.join(os.tmpdir(), 'hub-e2e-'));
  const folder = async (...parts) => {
    const made = path.join(root, ...parts);
    await mkdir(made, { recursive: true });
    return made;
  };
  const localAppData = await folder('local');
  const tabix = path.join(await folder('local', 'Programs', 'UlvanorTabix'), 'ulvanortabix');
  await writeFile(tabix, '#!/bin/sh\nexit 0\n');
  await chmod(tabix, 0o755);
  // The system folders stay reachable for the helpers WebKit starts; they hold no suite application.
  const searchPath = [await folder('bin'), '/usr/bin', '/bin'].join(path.delimiter);
  const env = {
    ...process.env,
    XDG_DATA_HOME: await folder('data'),
    XDG_CACHE_HOME: await folder('cache'),
    XDG_CONFIG_HOME: await folder('config'),
    LOCALAPPDATA: localAppData,
    PATH: searchPath,
    NO_AT_BRIDGE: '1', // no accessibility bus under Xvfb
    G_MESSAGES_DEBUG: 'ulvanor-hub', // the Hub's own debug log (refused navigations), not its libraries'
    // A bus that is not there: the Hub never reaches the keyring of whoever runs the tests.
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(root, 'no-session-bus')}`,
  };
  // WebKit's helper processes may still be writing their caches for a moment after the Hub exited: a removal
  // that finds a folder refilled tries again.
  return { root, env, remove: () => rm(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }) };
}

// The page is ready once its own module script ran.
async function pageReady(session) {
  await waitFor(
    () => session.executeSync("return document.readyState === 'complete' && document.documentElement.dataset.scriptsRan === 'true'"),
    { deadlineMs: 60_000, what: 'the page to load and run its scripts' },
  );
}

// The only child of process `parent`, whichever of its threads started it.
async function onlyChildOf(parent, what) {
  const children = async () => {
    const tasks = await readdir(`/proc/${parent}/task`).catch(() => []);
    const lists = await Promise.all(
      tasks.map((task) => readFile(`/proc/${parent}/task/${task}/children`, 'utf8').catch(() => '')),
    );
    return lists.join(' ').split(' ').filter(Boolean).map(Number);
  };
  const [pid] = await waitFor(async () => {
    const found = await children();
    return found.length > 0 ? found : null;
  }, { what });
  return pid;
}

// The rendered text of every element matching `css`, in document order. WebDriver's own element text
// is no use for labels cut with an ellipsis: WebKitWebDriver counts a box with overflow: hidden that
// holds only text as not shown, and answers "" for it.
export function renderedTexts(session, css) {
  return session.executeSync(
    'return Array.from(document.querySelectorAll(arguments[0]), (element) => element.innerText.trim())',
    [css],
  );
}

// Ends a Hub a test started itself, if it is still running, and waits until it is gone.
export async function stopHub(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGKILL');
  await once(child, 'exit');
}

// Starts the driver and a session on the Hub's test build. `close()` always ends both and removes the
// environment: `{ env, remove }`, made by makeHubEnvironment() unless given. With `launcher`, the driver
// starts that program instead, which starts the test build as its only child with the arguments it got
// (to learn the Hub's exit status, say).
export async function openHub({ environment: given, launcher } = {}) {
  const environment = given ?? (await makeHubEnvironment());
  const driver = await Driver.start({ binary: await onPath('WebKitWebDriver'), env: environment.env });
  const hub = {
    driver,
    session: null,
    pid: null,
    windowId: null,
    async close() {
      try {
        await hub.session?.delete().catch(() => {});
      } finally {
        await driver.stop();
        await environment.remove();
      }
    },
  };
  try {
    hub.session = await driver.newSession({
      'webkitgtk:browserOptions': { binary: launcher ?? automationBinary, args: [] },
    });
    // The process the driver started for the session, and the launcher's child when there is one.
    hub.pid = await onlyChildOf(driver.pid, 'the browser process');
    if (launcher) hub.pid = await onlyChildOf(hub.pid, 'the Hub under its launcher');
    [hub.windowId] = await waitFor(async () => {
      const ids = await visibleWindowsOf(hub.pid);
      return ids.length > 0 ? ids : null;
    }, { what: 'the Hub window' });
    await pageReady(hub.session);
    return hub;
  } catch (error) {
    error.message += `\n--- driver output ---\n${driver.log}`;
    await hub.close();
    throw error;
  }
}
