// Closing the window while a sign-in waits for the browser: the process ends at once with status 0, and
// the sign-in port closes with it. (The wait alone would hold a process for five minutes.)

import assert from 'node:assert/strict';
import { chmod, readFile, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import path from 'node:path';
import { after, test } from 'node:test';

import { automationBinary, makeHubEnvironment, openHub } from './hub.js';
import { waitFor } from './webdriver.js';
import { closeThroughWindowManager, windowManagerRunning } from './x11.js';

let hub;
after(() => hub?.close());

// What the sign-in port answers to one request, or the connection error's code.
function visit(port, request) {
  return new Promise((settle) => {
    const socket = connect({ port, host: '127.0.0.1' }, () => socket.write(request));
    let text = '';
    socket.on('data', (chunk) => (text += chunk));
    socket.on('error', (error) => settle(error.code));
    socket.on('close', () => settle(text));
  });
}

test('closing the window while a sign-in waits ends the process with status 0', { timeout: 90_000 }, async (t) => {
  if (!(await windowManagerRunning())) return t.skip('needs a window manager (tests/e2e/run.sh starts one)');
  const environment = await makeHubEnvironment();
  // The Hub's exit status, written down by the program that starts it.
  const statusFile = path.join(environment.root, 'exit-status');
  const launcher = path.join(environment.root, 'launch-hub');
  await writeFile(launcher, `#!/bin/sh\n'${automationBinary}' "$@"\necho $? > '${statusFile}'\n`);
  await chmod(launcher, 0o755);
  hub = await openHub({ environment, launcher });

  const port = await hub.session.evaluate("UlvanorHost.invoke('begin_sign_in')");
  assert.ok(Number.isInteger(port), `begin_sign_in answered ${JSON.stringify(port)}`);
  await hub.session.executeSync("UlvanorHost.invoke('await_sign_in').catch(() => {}); return null;");
  // The wait is running once the port answers a stray request; it must not end the wait either.
  await waitFor(async () => ((await visit(port, 'GET /favicon.ico HTTP/1.1\r\n\r\n')).includes('Sign-in stopped') ? true : null), {
    what: 'the sign-in wait to answer',
  });

  await closeThroughWindowManager(hub.windowId);
  const status = await waitFor(async () => (await readFile(statusFile, 'utf8').catch(() => '')).trim() || null, {
    deadlineMs: 15_000,
    what: 'the Hub to exit after its window closed',
  });
  assert.equal(status, '0');
  assert.equal(await visit(port, 'GET /?code=late HTTP/1.1\r\n\r\n'), 'ECONNREFUSED');
});
