// The shipped program, not the test build: closed the way a window manager closes it, it exits with
// status 0.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { hubBinary, makeHubEnvironment, stopHub } from './hub.js';
import { waitFor } from './webdriver.js';
import { closeThroughWindowManager, visibleWindowsOf, windowManagerRunning, windowName } from './x11.js';

let environment;
let hub;

before(async () => {
  environment = await makeHubEnvironment();
});

after(async () => {
  await stopHub(hub);
  await environment?.remove();
});

test('ulvanor-hub exits with status 0 when the window manager closes its window', { timeout: 60_000 }, async (t) => {
  if (!(await windowManagerRunning())) return t.skip('needs a window manager (tests/e2e/run.sh starts one)');
  let output = '';
  hub = spawn(hubBinary, [], { env: environment.env, stdio: ['ignore', 'pipe', 'pipe'] });
  for (const stream of [hub.stdout, hub.stderr]) stream.on('data', (chunk) => (output += chunk));
  const exited = once(hub, 'exit');

  const [windowId] = await waitFor(async () => {
    const ids = await visibleWindowsOf(hub.pid);
    return ids.length > 0 ? ids : null;
  }, { deadlineMs: 20_000, what: 'the Hub window' });
  assert.equal(await windowName(windowId), 'Ulvanor Hub');

  await closeThroughWindowManager(windowId);
  const outcome = await Promise.race([exited, sleep(15_000).then(() => null)]);
  assert.ok(outcome, `the Hub did not exit after its window was closed\n${output}`);
  const [code, signal] = outcome;
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, output);
});
