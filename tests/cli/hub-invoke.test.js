// hub-invoke runs one command through the real command table: these tests start it as a process with a
// sandboxed environment, the way people and later tests use it.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { startSession } from './session.js';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');
const simulator = join(buildDir, 'tools/suite-app-simulator/suite-app-simulator');

let sandbox;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-invoke-'));
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

function invoke(args, env) {
  const result = spawnSync(hubInvoke, args, {
    encoding: 'utf8',
    env: { PATH: join(sandbox, 'empty-path'), HOME: sandbox, ...env },
  });
  return { status: result.status, stdout: result.stdout.trim(), stderr: result.stderr.trim() };
}

function localAppData(name, layout) {
  const root = join(sandbox, name);
  for (const [path, kind] of Object.entries(layout)) {
    const full = join(root, path);
    if (kind === 'folder') {
      mkdirSync(full, { recursive: true });
    } else {
      mkdirSync(join(full, '..'), { recursive: true });
      writeFileSync(full, '#!/bin/sh\n', { mode: 0o755 });
    }
  }
  return root;
}

describe('installed_apps', () => {
  test('lists an application installed under Programs', () => {
    const root = localAppData('one-app', { 'Programs/UlvanorTabix/ulvanortabix': 'file' });
    const { status, stdout } = invoke(['installed_apps'], { LOCALAPPDATA: root });
    assert.equal(status, 0);
    assert.equal(stdout, '[{"slug":"tabix","name":"UlvanorTabix","description":"Spreadsheets","installed":true}]');
  });

  test('ignores a folder that bears the executable name', () => {
    const root = localAppData('folder-only', { 'Programs/UlvanorTabix/ulvanortabix': 'folder' });
    const { status, stdout } = invoke(['installed_apps'], { LOCALAPPDATA: root });
    assert.equal(status, 0);
    assert.equal(stdout, '[]');
  });

  test('accepts an empty argument object and ignores unknown keys', () => {
    const root = localAppData('args', {});
    assert.equal(invoke(['installed_apps', '{}'], { LOCALAPPDATA: root }).stdout, '[]');
    assert.equal(invoke(['installed_apps', '{"x":1}'], { LOCALAPPDATA: root }).stdout, '[]');
  });
});

describe('--catalogue', () => {
  // The tools that build a machine for the Hub install the applications from this listing: what it names
  // must be where the Hub looks, and its order the Hub's.
  test('names every application where installed_apps finds it, in its order', () => {
    const { status, stdout } = invoke(['--catalogue'], {});
    assert.equal(status, 0);
    const catalogue = JSON.parse(stdout);
    assert.ok(catalogue.length > 0);
    const root = localAppData(
      'whole-catalogue',
      Object.fromEntries(catalogue.map(({ name, executableStem }) => [`${name}/${executableStem}`, 'file'])),
    );
    const installed = JSON.parse(invoke(['installed_apps'], { LOCALAPPDATA: root }).stdout);
    assert.deepEqual(
      installed,
      catalogue.map(({ slug, name, description }) => ({ slug, name, description, installed: true })),
    );
  });
});

// The simulator linked under an application's executable name, as the suite would install it.
function installSimulator(name, folder, stem) {
  const root = join(sandbox, name);
  mkdirSync(join(root, folder), { recursive: true });
  symlinkSync(simulator, join(root, folder, stem));
  return root;
}

// A started application runs on its own: its record appears some time after the command answered.
async function waitForLines(file, count) {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const lines = existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
    if (lines.length >= count || Date.now() > deadline) return lines.map((line) => JSON.parse(line));
    await new Promise((done) => setTimeout(done, 20));
  }
}

describe('launch_app', () => {
  test('starts the installed application with no arguments and answers null', async () => {
    const root = installSimulator('launch', 'Programs/UlvanorIvra', 'ulvanorivra');
    const record = join(root, 'runs.jsonl');
    const { status, stdout, stderr } = invoke(['launch_app', '{"slug":"ivra"}'], {
      LOCALAPPDATA: root,
      ULVANOR_SIMULATOR_RECORD: record,
    });
    assert.equal(stderr, '');
    assert.equal(status, 0);
    assert.equal(stdout, 'null');
    const runs = await waitForLines(record, 1);
    assert.equal(runs.length, 1);
    assert.equal(runs[0].slug, 'ivra');
    assert.deepEqual(runs[0].argv, []);
  });

  const refusals = [
    { name: 'a slug in other letter case', args: '{"slug":"Ivra"}', error: 'Ulvanor does not recognise that application' },
    { name: 'an application not installed', args: '{"slug":"tabix"}', error: 'UlvanorTabix is not installed' },
    {
      name: 'no slug',
      args: '{}',
      error: 'invalid args `slug` for command `launch_app`: command launch_app missing required key slug',
    },
    {
      name: 'a slug that is not text',
      args: '{"slug":1}',
      error: 'invalid args `slug` for command `launch_app`: invalid type: integer `1`, expected a string',
    },
  ];
  for (const { name, args, error } of refusals) {
    test(`refuses ${name}`, () => {
      const root = installSimulator(`refused-${name}`, 'Programs/UlvanorIvra', 'ulvanorivra');
      const record = join(root, 'runs.jsonl');
      const { status, stdout, stderr } = invoke(['launch_app', args], {
        LOCALAPPDATA: root,
        ULVANOR_SIMULATOR_RECORD: record,
      });
      assert.equal(status, 1);
      assert.equal(stdout, '');
      assert.equal(stderr, error);
      assert.equal(existsSync(record), false);
    });
  }
});

describe('local_user', () => {
  const cases = [
    { name: 'USER as it is', env: { USER: 'ada lovelace', USERNAME: 'Someone' }, answer: '"ada lovelace"' },
    { name: 'USERNAME when USER is unset', env: { USERNAME: 'Ada Lovelace' }, answer: '"Ada Lovelace"' },
    { name: 'USER set but empty', env: { USER: '', USERNAME: 'Ada' }, answer: '"there"' },
    { name: 'neither', env: {}, answer: '"there"' },
  ];
  for (const { name, env, answer } of cases) {
    test(name, () => {
      const { status, stdout } = invoke(['local_user'], env);
      assert.equal(status, 0);
      assert.equal(stdout, answer);
    });
  }
});

describe('refused calls', () => {
  const cases = [
    { name: 'a name differing in case', args: ['Installed_apps'], error: 'Command Installed_apps not found' },
    { name: 'a command not built', args: ['launch_rocket'], error: 'Command launch_rocket not found' },
    {
      name: "the updater's check",
      args: ['plugin:updater|check'],
      error: 'Command plugin:updater|check not allowed by ACL',
    },
    {
      name: 'process control',
      args: ['plugin:process|restart'],
      error: 'Command plugin:process|restart not allowed by ACL',
    },
    // Nesting is measured before the text is parsed. (Size is limited too, but one argument holds at most
    // 128 KiB, far below the limit: the C++ tests show that one.)
    {
      name: 'arguments nested 60,000 deep',
      args: ['set_setting', `{"key":"ui.x","value":${'['.repeat(60_000)}0${']'.repeat(60_000)}}`],
      error: 'The request is nested too deeply.',
    },
    {
      name: '100,000 opening brackets',
      args: ['plugin:event|emit', `{"event":"e","payload":${'['.repeat(100_000)}`],
      error: 'The request is nested too deeply.',
    },
    {
      name: 'a window command without a window',
      args: ['plugin:window|minimize'],
      error: 'Command plugin:window|minimize not allowed by ACL',
    },
  ];
  for (const { name, args, error } of cases) {
    test(name, () => {
      const { status, stdout, stderr } = invoke(args, {});
      assert.equal(status, 1);
      assert.equal(stdout, '');
      assert.equal(stderr, error);
    });
  }

  test('arguments that are not JSON are a usage error', () => {
    assert.equal(invoke(['installed_apps', '{nope'], {}).status, 2);
  });
});

describe('--session', () => {
  test('answers every line in turn, a line that is no call with an error', async () => {
    const root = localAppData('session', { 'Programs/UlvanorTabix/ulvanortabix': 'file' });
    const session = startSession({ LOCALAPPDATA: root, HOME: sandbox });
    const cases = [
      ['{"id":1,"command":"installed_apps"}', '{"id":1,"ok":[{"slug":"tabix","name":"UlvanorTabix","description":"Spreadsheets","installed":true}]}'],
      ['{"id":"two","command":"installed_apps","args":{}}', '{"id":"two","ok":[{"slug":"tabix","name":"UlvanorTabix","description":"Spreadsheets","installed":true}]}'],
      ['{"id":{"n":[3]},"command":"launch_app","args":{"slug":"Ivra"}}', '{"id":{"n":[3]},"error":"Ulvanor does not recognise that application"}'],
      ['{"id":4,"command":"launch_app"}', '{"id":4,"error":"invalid args `slug` for command `launch_app`: command launch_app missing required key slug"}'],
      ['{"id":5,"command":"launch_rocket"}', '{"id":5,"error":"Command launch_rocket not found"}'],
      ['{"id":6,"command":"plugin:window|minimize"}', '{"id":6,"error":"Command plugin:window|minimize not allowed by ACL"}'],
      ['{"id":7}', '{"id":7,"error":"hub-invoke: the line names no command"}'],
      ['{"id":8,"command":9}', '{"id":8,"error":"hub-invoke: the line names no command"}'],
      ['{"command":"local_user"}', null],
      ['not json', '{"id":null,"error":"hub-invoke: the line is not a JSON object"}'],
      ['[1,2]', '{"id":null,"error":"hub-invoke: the line is not a JSON object"}'],
      ['{"id":10,"command":"installed_apps"', '{"id":null,"error":"hub-invoke: the line is not a JSON object"}'],
      [`{"id":11,"command":"installed_apps","args":${'['.repeat(100)}${']'.repeat(100)}}`, '{"id":null,"error":"The request is nested too deeply."}'],
    ];
    for (const [line] of cases) session.send(line, undefined);
    assert.equal(await session.end(), 0);
    assert.equal(session.stderr, '');
    assert.equal(session.lines.length, cases.length);
    cases.forEach(([line, answer], i) => {
      if (answer === null) assert.match(session.lines[i], /^\{"id":null,"ok":"[^"]*"\}$/, line);
      else assert.equal(session.lines[i], answer, line);
    });
  });

  test('with no input at all, exits 0 at once', async () => {
    const session = startSession({ HOME: sandbox });
    assert.equal(await session.end(), 0);
    assert.deepEqual(session.lines, []);
  });
});
