// A recent document's menu in the real window: "Open containing folder" reaches the file manager on the
// session bus (a stand-in on a bus of the test's own, which records each call), or, with none there, the
// desktop's handler (a stand-in xdg-open); "Copy path" puts the path on the X clipboard.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { makeHubEnvironment, openHub, repoRoot } from './hub.js';
import { waitFor } from './webdriver.js';

const execFileAsync = promisify(execFile);
const standIn = path.join(repoRoot, 'tests', 'cli', 'file-manager-standin.py');

const readLines = async (file) => (await readFile(file, 'utf8').catch(() => '')).split('\n').filter(Boolean);

describe("a recent document's menu in the window", { timeout: 180_000 }, () => {
  let hub;
  let bus;
  let fileManager;
  let document;
  let calls;
  let handlerRuns;

  before(async () => {
    const environment = await makeHubEnvironment();
    const { root, env } = environment;
    // The bus knows no services of the machine's: only the stand-in answers there.
    bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
      env: { PATH: '/usr/bin:/bin', HOME: root, XDG_DATA_DIRS: path.join(root, 'no-services') },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    env.DBUS_SESSION_BUS_ADDRESS = await new Promise((got) => createInterface({ input: bus.stdout }).once('line', got));

    calls = path.join(root, 'file-manager.jsonl');
    handlerRuns = path.join(root, 'xdg-open.jsonl');
    await writeFile(path.join(root, 'bin', 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${handlerRuns}'\n`);
    await chmod(path.join(root, 'bin', 'xdg-open'), 0o755);

    document = path.join(root, 'docs', 'Quarter #3 — plan.uvtb');
    await mkdir(path.dirname(document), { recursive: true });
    await writeFile(document, 'sheet');
    await mkdir(path.join(root, 'local', 'Ulvanor', 'recent'), { recursive: true });
    await writeFile(
      path.join(root, 'local', 'Ulvanor', 'recent', 'tabix.jsonl'),
      `${JSON.stringify({ app: 'tabix', path: document, title: 'Plan', opened: new Date().toISOString() })}\n`,
    );

    fileManager = spawn('/usr/bin/python3', [standIn, calls], { env: { PATH: '/usr/bin:/bin', DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS }, stdio: ['ignore', 'pipe', 'inherit'] });
    await new Promise((ready) => createInterface({ input: fileManager.stdout }).once('line', ready));

    hub = await openHub({ environment });
    await waitFor(() => hub.session.executeSync("return document.querySelector('#recentTable .recent-row') !== null"), { what: 'the recent row' });
  });
  after(async () => {
    fileManager?.kill();
    await hub?.close();
    bus?.kill();
  });

  // Opens the row's menu as its menu key does, then presses the item as a person does. Focusing lets the
  // page finish what it was doing, which may draw the list again: the event goes to the row drawn then.
  async function choose(label) {
    await waitFor(() => hub.session.executeSync(`document.querySelector('#recentTable .recent-row').focus();
      const row = document.querySelector('#recentTable .recent-row');
      row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      return document.querySelector('.uv-context-menu') !== null;`), { what: "the row's menu" });
    const items = await hub.session.findElements('.uv-context-menu [role="menuitem"]');
    const labels = await Promise.all(items.map((item) => hub.session.elementText(item)));
    await hub.session.click(items[labels.indexOf(label)]);
  }

  test('"Open containing folder" asks the file manager to show the document selected', async () => {
    await choose('Open containing folder');
    const [call] = await waitFor(async () => {
      const lines = await readLines(calls);
      return lines.length > 0 ? lines : null;
    }, { what: 'the file manager to be asked' });
    assert.deepEqual(JSON.parse(call), { method: 'ShowItems', uris: [pathToFileURL(document).href], startupId: '' });
    assert.deepEqual(await readLines(handlerRuns), []);
  });

  test('with no file manager on the bus, the folder goes to the desktop handler', async () => {
    fileManager.kill();
    await new Promise((gone) => fileManager.once('exit', gone));
    await choose('Open containing folder');
    const runs = await waitFor(async () => {
      const lines = await readLines(handlerRuns);
      return lines.length > 0 ? lines : null;
    }, { what: 'the desktop handler to start' });
    assert.deepEqual(runs, [path.dirname(document)]);
    assert.equal((await readLines(calls)).length, 1);
  });

  test('"Copy path" puts the path on the X clipboard', async () => {
    await choose('Copy path');
    await waitFor(() => hub.session.executeSync("return document.getElementById('toast').textContent === 'Path copied.'"), { what: 'the copy to finish' });
    const { stdout } = await execFileAsync('xclip', ['-o', '-selection', 'clipboard'], { timeout: 10_000 });
    assert.equal(stdout, document);
  });
});
