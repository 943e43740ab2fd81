// The commands behind the recent list's stars and its "Open containing folder", through hub-invoke: the
// suite-app simulator installed as Ivra and Tabix, real documents and logs, a file manager on a session bus
// of the test's own, and a stand-in xdg-open that records how it was started.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');
const simulator = join(buildDir, 'tools/suite-app-simulator/suite-app-simulator');
const standIn = join(dirname(fileURLToPath(import.meta.url)), 'file-manager-standin.py');

const gone = 'That recent document is no longer available';
let sandbox;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-stars-'));
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

const line = (record) => `${JSON.stringify(record)}\n`;
const at = (day) => new Date(Date.UTC(2026, 0, 1) + day * 86_400_000).toISOString();

// A LOCALAPPDATA with the simulator as Ivra and Tabix, a folder of documents, and a bin/ holding an
// xdg-open that appends its arguments to xdg-open.jsonl.
function makeSuite(name) {
  const root = join(sandbox, name);
  for (const [folder, stem] of [['UlvanorIvra', 'ulvanorivra'], ['UlvanorTabix', 'ulvanortabix']]) {
    mkdirSync(join(root, 'Programs', folder), { recursive: true });
    symlinkSync(simulator, join(root, 'Programs', folder, stem));
  }
  mkdirSync(join(root, 'Ulvanor', 'recent'), { recursive: true });
  mkdirSync(join(root, 'bin'));
  const opened = join(root, 'xdg-open.jsonl');
  writeFileSync(join(root, 'bin', 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(join(root, 'bin', 'xdg-open'), 0o755);
  const logs = {};
  return {
    root,
    opened: () => (existsSync(opened) ? readFileSync(opened, 'utf8').trim().split('\n') : []),
    document(file) {
      const path = join(root, 'docs', file);
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, 'content');
      return path;
    },
    open(slug, path, title, opened) {
      logs[slug] = (logs[slug] ?? '') + line({ app: slug, path, title, opened });
      writeFileSync(join(root, 'Ulvanor', 'recent', `${slug}.jsonl`), logs[slug]);
    },
    invoke(command, args = {}, env = {}) {
      const result = spawnSync(hubInvoke, [command, JSON.stringify(args)], {
        encoding: 'utf8',
        timeout: 30_000,
        env: { PATH: `${join(root, 'bin')}:/usr/bin:/bin`, HOME: root, LOCALAPPDATA: root, ...env },
      });
      if (result.status !== 0) return { error: result.stderr.trim() };
      return { value: JSON.parse(result.stdout) };
    },
  };
}

describe('stars that stay', () => {
  // 33 Ivra documents, one a day: the three oldest are beyond the 30 listed.
  let suite;
  let documents;
  before(() => {
    suite = makeSuite('stars');
    documents = Array.from({ length: 33 }, (_, day) => suite.document(`day ${day}.uvir`));
    documents.forEach((path, day) => suite.open('ivra', path, `Day ${day}`, at(day)));
    // A second document named like day 1, in another folder and newer: one star keeps both names.
    suite.open('ivra', suite.document('elsewhere/day 1.uvir'), 'Day 1 again', at(1.5));
    // A starred document that was deleted: its key has nothing left to show.
    const deleted = suite.document('deleted.uvtb');
    suite.open('tabix', deleted, 'Deleted', at(40));
    rmSync(deleted);
  });

  test('answers the newest qualifying document of each starred key, newest first, with its path', () => {
    const listed = suite.invoke('recent_documents').value;
    assert.equal(listed.length, 30);
    assert.equal(listed.some((item) => item.name === 'day 0.uvir'), false);

    const keys = ['ivra:day 0.uvir', 'ivra:day 1.uvir', 'ivra:day 32.uvir', 'tabix:deleted.uvtb', 'qd:unknown.md'];
    const starred = suite.invoke('starred_documents', { keys }).value;
    assert.deepEqual(
      starred.map(({ title, path }) => ({ title, path })),
      [
        { title: 'Day 32', path: documents[32] },
        { title: 'Day 1 again', path: join(suite.root, 'docs', 'elsewhere', 'day 1.uvir') },
        { title: 'Day 0', path: documents[0] },
      ],
    );
    assert.deepEqual(Object.keys(starred[0]), ['id', 'title', 'name', 'app', 'openedMs', 'path']);
    // The same record and id as the recent list gives.
    const [newest] = suite.invoke('recent_documents', { withPaths: true }).value;
    assert.deepEqual(starred[0], newest);
    assert.deepEqual(suite.invoke('starred_documents', { keys: [] }).value, []);
    assert.match(suite.invoke('starred_documents', { keys: 'ivra:day 0.uvir' }).error, /^invalid args `keys`/);
  });

  test('a starred document beyond the listed ones resolves only with its star', () => {
    const [oldest] = suite.invoke('starred_documents', { keys: ['ivra:day 0.uvir'] }).value;
    for (const command of ['launch_recent', 'open_recent_folder', 'forget_recent']) {
      assert.deepEqual(suite.invoke(command, { id: oldest.id }), { error: gone }, command);
      assert.deepEqual(suite.invoke(command, { id: oldest.id, starred: 'ivra:day 2.uvir' }), { error: gone }, command);
    }
    assert.deepEqual(suite.invoke('forget_recent', { id: oldest.id, starred: 'ivra:day 0.uvir' }), { value: null });
    assert.deepEqual(suite.invoke('starred_documents', { keys: ['ivra:day 0.uvir'] }).value, []);
    // Last: the simulator logs the opening it is started for, which changes the list.
    const [day2] = suite.invoke('starred_documents', { keys: ['ivra:day 2.uvir'] }).value;
    assert.deepEqual(suite.invoke('launch_recent', { id: day2.id, starred: 'ivra:day 2.uvir' }), { value: null });
  });
});

describe('open containing folder', () => {
  let bus;
  let busEnv;
  let fileManager;
  let calls;
  before(async () => {
    const runtime = join(sandbox, 'runtime');
    mkdirSync(runtime, { mode: 0o700 });
    // No service folders of the machine's: nothing on this bus starts unless the test starts it.
    const base = { PATH: '/usr/bin:/bin', HOME: sandbox, XDG_RUNTIME_DIR: runtime, XDG_DATA_DIRS: join(sandbox, 'no-services') };
    bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { env: base, stdio: ['ignore', 'pipe', 'ignore'] });
    const address = await new Promise((got) => createInterface({ input: bus.stdout }).once('line', got));
    busEnv = { DBUS_SESSION_BUS_ADDRESS: address, XDG_RUNTIME_DIR: runtime };
    calls = join(sandbox, 'file-manager.jsonl');
  });
  after(() => {
    fileManager?.kill();
    bus?.kill();
  });

  async function startFileManager() {
    fileManager = spawn('/usr/bin/python3', [standIn, calls], {
      env: { PATH: '/usr/bin:/bin', ...busEnv },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    await new Promise((ready) => createInterface({ input: fileManager.stdout }).once('line', ready));
  }

  test('asks the file manager on the session bus to show the document selected, or opens its folder', async () => {
    const suite = makeSuite('folders');
    const document = suite.document('reports/Q3 #1 ünï.uvtb');
    suite.open('tabix', document, 'Q3', at(1));
    const [listed] = suite.invoke('recent_documents').value;

    // No file manager on the bus: the folder goes to the desktop's handler.
    assert.deepEqual(suite.invoke('open_recent_folder', { id: listed.id }, busEnv), { value: null });
    assert.deepEqual(suite.opened(), [dirname(document)]);
    // Nor without a session bus at all.
    assert.deepEqual(suite.invoke('open_recent_folder', { id: listed.id }), { value: null });
    assert.deepEqual(suite.opened(), [dirname(document), dirname(document)]);

    await startFileManager();
    assert.deepEqual(suite.invoke('open_recent_folder', { id: listed.id }, busEnv), { value: null });
    const [call] = readFileSync(calls, 'utf8').trim().split('\n').map((text) => JSON.parse(text));
    assert.deepEqual(call, { method: 'ShowItems', uris: [pathToFileURL(document).href], startupId: '' });
    assert.equal(suite.opened().length, 2, 'the handler is not started as well');
  });

  test('refuses an id that is no longer listed and a document that moved, starting nothing', () => {
    const suite = makeSuite('folder-failures');
    const document = suite.document('moving.uvir');
    suite.open('ivra', document, 'Moving', at(1));
    const [listed] = suite.invoke('recent_documents').value;
    assert.deepEqual(suite.invoke('open_recent_folder', { id: 'r0000000000000000' }), { error: gone });
    rmSync(document);
    assert.deepEqual(suite.invoke('open_recent_folder', { id: listed.id }), { error: gone });
    assert.deepEqual(suite.opened(), []);
  });
});
