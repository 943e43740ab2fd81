// hub-invoke runs one command through the real command table: these tests start it as a process with a
// sandboxed environment, the way people and later tests use it.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');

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
