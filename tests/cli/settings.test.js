// The settings file through hub-invoke: real processes, a real config folder, writers killed mid-write.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, statSync, existsSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');
const identifier = 'example.ulvanor.hub';

let sandbox;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-settings-'));
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

function configHome(name) {
  return join(sandbox, name);
}

function env(home) {
  return { PATH: '/usr/bin:/bin', HOME: sandbox, XDG_CONFIG_HOME: home };
}

function invoke(home, args) {
  const result = spawnSync(hubInvoke, args, { encoding: 'utf8', env: env(home) });
  return { status: result.status, stdout: result.stdout.trim(), stderr: result.stderr.trim() };
}

function settingsFile(home) {
  return join(home, identifier, 'settings.json');
}

describe('keys open to the window', () => {
  const refused = 'That setting is not available to the window.';
  const cases = [
    { args: ['get_setting', '{"key":"accountToken"}'], error: refused },
    { args: ['set_setting', '{"key":"accountToken","value":"stolen"}'], error: refused },
    { args: ['set_setting', '{"key":"accountSite","value":"https://evil.example"}'], error: refused },
    { args: ['get_setting', '{"key":"UI.x"}'], error: refused },
    {
      args: ['set_setting', '{"key":"titlebar"}'],
      error: 'invalid args `value` for command `set_setting`: command set_setting missing required key value',
    },
  ];
  for (const { args, error } of cases) {
    test(`${args[0]} ${args[1]}`, () => {
      const home = configHome(`refused-${args[0]}-${error.length}-${args[1].length}`);
      const result = invoke(home, args);
      assert.equal(result.status, 1);
      assert.equal(result.stderr, error);
      assert.equal(existsSync(settingsFile(home)) && readFileSync(settingsFile(home), 'utf8').includes('stolen'), false);
    });
  }

  test('accountSite and absent keys read as null', () => {
    const home = configHome('reads');
    assert.deepEqual(invoke(home, ['get_setting', '{"key":"accountSite"}']), { status: 0, stdout: 'null', stderr: '' });
    assert.equal(invoke(home, ['get_setting', '{"key":"ui.sidebar-width"}']).stdout, 'null');
  });
});

describe('nesting', () => {
  const nested = (depth) => `${'['.repeat(depth)}0${']'.repeat(depth)}`;

  test('a value nested to the limit is stored and read back; one level more is refused', () => {
    const home = configHome('nesting');
    // The arguments object is one level, so the value may nest 63 deep.
    const deepest = `{"key":"ui.deep","value":${nested(63)}}`;
    assert.equal(invoke(home, ['set_setting', deepest]).status, 0);
    const stored = readFileSync(settingsFile(home), 'utf8');
    assert.equal(invoke(home, ['get_setting', '{"key":"ui.deep"}']).stdout, nested(63));

    const refused = invoke(home, ['set_setting', `{"key":"ui.deep","value":${nested(64)}}`]);
    assert.deepEqual(refused, { status: 1, stdout: '', stderr: 'The request is nested too deeply.' });
    assert.equal(readFileSync(settingsFile(home), 'utf8'), stored);
  });
});

describe('the written file', () => {
  test('a first write creates the folder and an owner-only file in the written form', () => {
    const home = configHome('fresh');
    assert.equal(invoke(home, ['set_setting', '{"key":"titlebar","value":"integrated"}']).status, 0);
    assert.equal(readFileSync(settingsFile(home), 'utf8'), '{\n  "titlebar": "integrated"\n}');
    assert.equal(statSync(settingsFile(home)).mode & 0o777, 0o600);
    assert.equal(invoke(home, ['get_setting', '{"key":"titlebar"}']).stdout, '"integrated"');

    assert.equal(invoke(home, ['set_setting', '{"key":"titlebar","value":null}']).status, 0);
    assert.equal(readFileSync(settingsFile(home), 'utf8'), '{}');
  });

  test('a file holding an array reads as empty and is replaced by an object', () => {
    const home = configHome('array');
    mkdirSync(join(home, identifier), { recursive: true });
    writeFileSync(settingsFile(home), '[1, 2, 3]');
    assert.equal(invoke(home, ['get_setting', '{"key":"uiTheme"}']).stdout, 'null');
    assert.equal(invoke(home, ['set_setting', '{"key":"uiTheme","value":"dark"}']).status, 0);
    assert.equal(readFileSync(settingsFile(home), 'utf8'), '{\n  "uiTheme": "dark"\n}');
  });
});

function run(home, args) {
  return new Promise((done) => {
    const child = spawn(hubInvoke, args, { env: env(home), stdio: 'ignore' });
    child.on('exit', (code, signal) => done({ code, signal, child }));
  });
}

describe('concurrent writers', () => {
  test('two processes writing different keys at once lose nothing', async () => {
    const home = configHome('two-processes');
    const writer = async (name) => {
      for (let i = 0; i < 25; i += 1) {
        const { code } = await run(home, ['set_setting', JSON.stringify({ key: `ui.${name}${i}`, value: i })]);
        assert.equal(code, 0);
      }
    };
    await Promise.all([writer('a'), writer('b')]);
    const stored = JSON.parse(readFileSync(settingsFile(home), 'utf8'));
    assert.equal(Object.keys(stored).length, 50);
  });

  test('a writer killed at any moment leaves the old file or the new one, whole', async () => {
    const home = configHome('killed');
    const big = 'x'.repeat(120 * 1024); // a long write (one argument holds at most 128 KiB), so kills land inside it too
    assert.equal(invoke(home, ['set_setting', JSON.stringify({ key: 'ui.v', value: `0${big}` })]).status, 0);
    let killedMidway = 0;
    for (let round = 1; round <= 60; round += 1) {
      const child = spawn(hubInvoke, ['set_setting', JSON.stringify({ key: 'ui.v', value: `${round}${big}` })], {
        env: env(home),
        stdio: 'ignore',
      });
      const exited = new Promise((done) => child.on('exit', (code, signal) => done(signal)));
      await new Promise((wait) => setTimeout(wait, Math.floor(Math.random() * 12)));
      child.kill('SIGKILL');
      if ((await exited) === 'SIGKILL') killedMidway += 1;
      const stored = JSON.parse(readFileSync(settingsFile(home), 'utf8'));
      assert.deepEqual(Object.keys(stored), ['ui.v']);
      assert.ok(stored['ui.v'].endsWith(big));
    }
    assert.ok(killedMidway > 0, 'no writer was killed before it finished');
  });
});
