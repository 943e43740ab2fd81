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
});

// The writer runs under strace, which kills it on entering one system call on the settings files: every
// call of a whole write is a step, found by tracing one first, so each kill lands at a known point of the
// write (the temporary file made, written, flushed, renamed, ...) and the trace shows where it landed.
describe('a writer killed at each step of its write', () => {
  const big = 'x'.repeat(120 * 1024); // one argument holds at most 128 KiB
  // A long value, then a short one: a writer that rewrote the file in place would leave a tail or a hole.
  const [before, after] = [`old${big}`, 'new'];
  const watched = (home) => ['', 'settings.json', 'settings.json.part', 'settings.json.lock']
    .map((name) => join(home, identifier, name));

  function exited(child) {
    return new Promise((done) => child.on('exit', (code, signal) => done({ code, signal })));
  }

  function write(home, value) {
    return exited(spawn(hubInvoke, ['set_setting', JSON.stringify({ key: 'ui.v', value })], { env: env(home), stdio: 'ignore' }));
  }

  // Runs set_setting under strace; `kill` as {name, occurrence} sends SIGKILL on entering that call.
  // Answers how it ended, the trace, and the names of the calls traced, in their order.
  async function traced(home, value, kill) {
    const trace = join(home, 'trace');
    const options = watched(home).flatMap((path) => ['-P', path]);
    if (kill) {
      options.push('-e', `trace=${kill.name}`, '-e', `inject=${kill.name}:signal=SIGKILL:when=${kill.occurrence}`);
    }
    const args = ['-f', '-qq', '-o', trace, ...options, hubInvoke, 'set_setting', JSON.stringify({ key: 'ui.v', value })];
    const child = spawn('strace', args, { env: env(home), stdio: 'ignore' });
    const [ended] = await Promise.race([Promise.all([exited(child)]), new Promise((_, failed) => child.on('error', failed))]);
    const text = readFileSync(trace, 'utf8');
    // One call a line, "PID name(arguments) = result" ("= ?" for the call a kill ended).
    const lines = text.split('\n').filter((line) => /^\d+\s+\w+\(/.test(line));
    return { ...ended, text, lines, calls: lines.map((line) => /^\d+\s+(\w+)\(/.exec(line)[1]) };
  }

  function storedValue(home) {
    const stored = JSON.parse(readFileSync(settingsFile(home), 'utf8'));
    assert.deepEqual(Object.keys(stored), ['ui.v']);
    return stored['ui.v'];
  }

  test('each step leaves the old file or the new one, whole, and the next write succeeds', { concurrency: 4 }, async (t) => {
    const home = configHome('killed');
    assert.deepEqual(await write(home, before), { code: 0, signal: null });
    const whole = await traced(home, after);
    assert.deepEqual({ code: whole.code, signal: whole.signal }, { code: 0, signal: null });
    assert.equal(storedValue(home), after);
    assert.ok(whole.calls.includes('write'), `no write on the settings files:\n${whole.text}`);

    const seen = new Map();
    const steps = whole.calls.map((name) => {
      seen.set(name, (seen.get(name) ?? 0) + 1);
      return { name, occurrence: seen.get(name) };
    });
    // Each step in a folder of its own, a few at once: most of the time goes to waiting for the disk.
    await Promise.all(steps.map((step, index) => t.test(`step ${index + 1}: ${step.name} #${step.occurrence}`, async () => {
      const stepHome = configHome(`killed-${index + 1}`);
      assert.deepEqual(await write(stepHome, before), { code: 0, signal: null });
      const killed = await traced(stepHome, after, step);
      // The kill landed where it was aimed: on entering that call, nothing after it.
      assert.equal(killed.signal, 'SIGKILL', `not killed (status ${killed.code}):\n${killed.text}`);
      assert.match(killed.lines.at(-1), new RegExp(`^\\d+\\s+${step.name}\\(.*= \\?$`), killed.text);
      assert.equal(killed.calls.length, step.occurrence, killed.text);
      assert.ok([before, after].includes(storedValue(stepHome)), 'the file holds neither the old value nor the new one');

      assert.deepEqual(await write(stepHome, after), { code: 0, signal: null });
      assert.equal(storedValue(stepHome), after);
    })));
  });
});
