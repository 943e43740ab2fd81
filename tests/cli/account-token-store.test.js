// Where the account token is kept, through hub-invoke against the account-site peer: with a real Secret
// Service (GNOME Keyring on a D-Bus session bus of the test's own), and with a bus that accepts a
// connection and never answers. Without any bus the settings file keeps it: account.test.js.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { startAccountSite, challengeFor } from '../../tools/account-site/account-site.js';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');
const identifier = 'example.ulvanor.hub';
const verifier = 'M25iVXpKU3puUjFaYWg3T1NDTDQtcW1ROUY5YXlwalNoc0hhakxifmZHag';
// How a person finds the token: the attributes the Hub gives its item, which name the configuration folder
// and the site that issued it.
const lookUp = (folder, accountSite = site.url) =>
  ['lookup', 'application', identifier, 'name', 'accountToken', 'folder', join(folder, identifier), 'site', accountSite];

let sandbox;
let site;
let homes = 0;
before(async () => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-token-store-'));
  site = await startAccountSite();
});
after(async () => {
  await site.close();
  rmSync(sandbox, { recursive: true, force: true });
});

function home(settings = {}, accountSite = site.url) {
  homes += 1;
  const folder = join(sandbox, `home-${homes}`);
  mkdirSync(join(folder, identifier), { recursive: true });
  writeFileSync(join(folder, identifier, 'settings.json'), JSON.stringify({ accountSite, ...settings }));
  return folder;
}

function settingsFile(folder) {
  return join(folder, identifier, 'settings.json');
}

// The outcome without its timing.
async function outcome(env, folder, command, args) {
  const { status, ok, error } = await invoke(env, folder, command, args);
  return status === 0 ? { ok } : { status, error };
}

function settingsOf(folder) {
  return JSON.parse(readFileSync(settingsFile(folder), 'utf8'));
}

function invoke(env, folder, command, args) {
  return new Promise((done) => {
    const started = Date.now();
    const argv = args === undefined ? [command] : [command, JSON.stringify(args)];
    const child = spawn(hubInvoke, argv, { env: { ...env, XDG_CONFIG_HOME: folder } });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('close', (status) => {
      assert.doesNotMatch(stdout + stderr, /tok_/, 'a token in the output');
      done({ status, ok: status === 0 ? JSON.parse(stdout) : undefined, error: stderr.trim(), ms: Date.now() - started });
    });
  });
}

// A whole sign-in's last step: a code the peer issued for our verifier's challenge, traded for a token.
async function signIn(env, folder, peer = site) {
  const query = new URLSearchParams({ redirect: 'http://127.0.0.1:1/callback', challenge: challengeFor(verifier), state: 's' });
  const answer = await fetch(`${peer.url}/account/authorize/?${query}`, { redirect: 'manual' });
  const code = new URL(answer.headers.get('location')).searchParams.get('code');
  return invoke(env, folder, 'account_exchange', { code, verifier });
}

function lastBearer(path, peer = site) {
  const requests = peer.requests.filter((request) => request.path === path);
  return requests.at(-1)?.headers.authorization?.replace(/^Bearer /, '');
}

describe('with a Secret Service', () => {
  let bus;
  let env;
  // secret-tool on the test's bus: its status and what it printed.
  const secretTool = (args) => {
    const result = spawnSync('secret-tool', args, { env, encoding: 'utf8', timeout: 10_000 });
    return { status: result.status, stdout: result.stdout };
  };

  before(async () => {
    const runtime = join(sandbox, 'runtime');
    mkdirSync(runtime, { mode: 0o700 });
    const base = { PATH: '/usr/bin:/bin', HOME: sandbox, XDG_RUNTIME_DIR: runtime, XDG_DATA_HOME: join(sandbox, 'data') };
    bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { env: base, stdio: ['ignore', 'pipe', 'ignore'] });
    const [address] = await new Promise((got) => createInterface({ input: bus.stdout }).once('line', (line) => got([line])));
    env = { ...base, DBUS_SESSION_BUS_ADDRESS: address };
    // A login keyring made and unlocked with this password, as a desktop session does at log-in. The
    // daemon leaves by itself when the bus goes.
    const keyring = spawnSync('gnome-keyring-daemon', ['--unlock', '--components=secrets'],
      { env, input: 'test-password', encoding: 'utf8', timeout: 20_000 });
    assert.equal(keyring.status, 0, keyring.stderr);
  });
  after(() => bus?.kill());

  test('the token goes to the store, not the settings file, works from there, and signing out removes it', async () => {
    const folder = home({ accountState: { name: 'Ada' } });
    assert.deepEqual((await signIn(env, folder)).ok, null);
    assert.equal(settingsOf(folder).accountToken, undefined);
    const kept = secretTool(lookUp(folder));
    assert.equal(kept.status, 0);
    assert.match(kept.stdout, /^tok_/);
    assert.equal(readFileSync(settingsFile(folder), 'utf8').includes(kept.stdout), false);
    // A keyring manager says whose token it is, for which site and which configuration.
    const described = secretTool(['search', 'folder', join(folder, identifier)]);
    assert.match(described.stdout, new RegExp(`label = Ulvanor Hub account token for ${site.url} \\(${join(folder, identifier)}\\)`));

    assert.equal((await invoke(env, folder, 'account_whoami')).ok.status, 200);
    assert.equal(lastBearer('/api/whoami/'), kept.stdout);
    assert.equal((await invoke(env, folder, 'hub_account_summary')).ok.status, 200);

    assert.equal((await invoke(env, folder, 'account_sign_out')).ok, null);
    assert.equal(lastBearer('/api/sign-out/'), kept.stdout);
    assert.equal(secretTool(lookUp(folder)).status, 1);
    assert.deepEqual(settingsOf(folder), { accountSite: site.url });
  });

  test('a token already in the settings file is used, and the next sign-in moves it into the store', async () => {
    site.acceptToken('file-t0ken');
    const folder = home({ accountToken: 'file-t0ken' });
    assert.equal((await invoke(env, folder, 'account_destinations')).ok.status, 200);
    assert.equal(lastBearer('/api/destinations/'), 'file-t0ken');

    assert.deepEqual((await signIn(env, folder)).ok, null);
    assert.equal(settingsOf(folder).accountToken, undefined);
    assert.match(secretTool(lookUp(folder)).stdout, /^tok_/);
  });

  // The file may hold a copy too (written while no store answered) beside the one in the store, which
  // answers: forgetting takes both, or the next start finds the copy and is signed in again.
  describe('a copy in the settings file beside the store\'s token', () => {
    const cases = [
      {
        name: 'a 401 from who-am-I',
        forget: async (folder) => {
          site.setSwitch('/api/whoami/', '401');
          try {
            assert.equal((await invoke(env, folder, 'account_whoami')).ok.status, 401);
          } finally {
            site.setSwitch('/api/whoami/', 'normal');
          }
        },
      },
      {
        name: 'signing out',
        forget: async (folder) => {
          assert.equal((await invoke(env, folder, 'account_sign_out')).ok, null);
          assert.equal(lastBearer('/api/sign-out/'), 'file-t0ken');
        },
      },
    ];
    for (const { name, forget } of cases) {
      test(`${name} removes both`, async () => {
        const folder = home({ accountCache: { name: 'Ada' } });
        await signIn(env, folder);
        assert.equal(secretTool(lookUp(folder)).status, 0);
        site.acceptToken('file-t0ken');
        writeFileSync(settingsFile(folder), JSON.stringify({ ...settingsOf(folder), accountToken: 'file-t0ken' }));

        await forget(folder);
        assert.equal(secretTool(lookUp(folder)).status, 1);
        assert.deepEqual(settingsOf(folder), { accountSite: site.url });
        // The next start finds nobody signed in and sends nothing.
        const before = site.requests.length;
        assert.deepEqual((await invoke(env, folder, 'account_whoami')).ok, { status: 0, body: null });
        assert.equal(site.requests.length, before);
      });
    }
  });

  // Another profile (the demo, a test, a second configuration) has a folder of its own: it never finds, sends
  // or deletes this one's token, and a token goes only to the site that issued it.
  test('two configuration folders against two peers: each token stays with its folder and its site', async () => {
    const other = await startAccountSite();
    try {
      const first = home();
      const second = home({}, other.url);
      await signIn(env, first);
      const firstToken = secretTool(lookUp(first)).stdout;
      assert.match(firstToken, /^tok_/);

      assert.deepEqual((await invoke(env, second, 'account_whoami')).ok, { status: 0, body: null });
      assert.deepEqual(other.requests, [], 'the other folder sent the first one\'s token');

      await signIn(env, second, other);
      const secondToken = secretTool(lookUp(second, other.url)).stdout;
      assert.match(secondToken, /^tok_/);
      assert.notEqual(secondToken, firstToken);
      assert.equal((await invoke(env, first, 'account_whoami')).ok.status, 200);
      assert.equal(lastBearer('/api/whoami/'), firstToken);
      assert.equal((await invoke(env, second, 'account_whoami')).ok.status, 200);
      assert.equal(lastBearer('/api/whoami/', other), secondToken);

      // A 401 from the other site forgets only what that site issued.
      other.setSwitch('/api/whoami/', '401');
      assert.equal((await invoke(env, second, 'account_whoami')).ok.status, 401);
      assert.equal(secretTool(lookUp(second, other.url)).status, 1);
      assert.equal(secretTool(lookUp(first)).stdout, firstToken);

      // The first folder pointed at the other site: nobody is signed in there, and its token is not sent.
      writeFileSync(settingsFile(first), JSON.stringify({ accountSite: other.url }));
      const before = other.requests.length;
      assert.deepEqual((await invoke(env, first, 'account_whoami')).ok, { status: 0, body: null });
      assert.equal(other.requests.length, before);
      assert.equal(secretTool(lookUp(first)).stdout, firstToken);
    } finally {
      await other.close();
    }
  });

  // A locked collection cannot say whether it holds the token: that is a failure, never "signed out".
  test('a locked keyring: who-am-I and sign-out say so, and the token is there once it is unlocked', async () => {
    const folder = home();
    await signIn(env, folder);
    const kept = secretTool(lookUp(folder)).stdout;
    // Signed in with the token in the store, and a newer copy in the settings file.
    const withFileCopy = home();
    await signIn(env, withFileCopy);
    writeFileSync(settingsFile(withFileCopy), JSON.stringify({ accountSite: site.url, accountToken: 'file-t0ken' }));
    site.acceptToken('file-t0ken');
    const lock = spawnSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.secrets', '/org/freedesktop/secrets',
      'org.freedesktop.Secret.Service.Lock', 'array:objpath:/org/freedesktop/secrets/collection/login'], { env, encoding: 'utf8', timeout: 10_000 });
    assert.equal(lock.status, 0, lock.stderr);
    try {
      const before = site.requests.length;
      const locked = 'the secret store is locked';
      assert.deepEqual(await outcome(env, folder, 'account_whoami'), { status: 1, error: `The account token could not be read: ${locked}` });
      assert.deepEqual(await outcome(env, folder, 'hub_account_summary'), { status: 1, error: `The account token could not be read: ${locked}` });
      assert.deepEqual(await outcome(env, folder, 'account_sign_out'), { status: 1, error: `The account token could not be removed: ${locked}` });
      assert.equal(site.requests.length, before, 'nothing was sent without the token');

      // The copy in the settings file is found: the site is told of it, and the failure is still told.
      assert.deepEqual(await outcome(env, withFileCopy, 'account_sign_out'), { status: 1, error: `The account token could not be removed: ${locked}` });
      assert.equal(lastBearer('/api/sign-out/'), 'file-t0ken');
      assert.equal(settingsOf(withFileCopy).accountToken, undefined);
    } finally {
      // Unlocked again as at log-in: the daemon is started anew with the password.
      const unlock = spawnSync('gnome-keyring-daemon', ['--replace', '--unlock', '--components=secrets'],
        { env, input: 'test-password', encoding: 'utf8', timeout: 20_000 });
      assert.equal(unlock.status, 0, unlock.stderr);
    }
    assert.equal(secretTool(lookUp(folder)).stdout, kept);
    assert.equal((await invoke(env, folder, 'account_whoami')).ok.status, 200);
    assert.equal(lastBearer('/api/whoami/'), kept);
  });
});

describe('with a session bus that never answers', () => {
  let silentBus;
  let env;
  const connections = [];
  before(async () => {
    const socket = join(sandbox, 'silent-bus');
    silentBus = createServer((connection) => connections.push(connection));
    await new Promise((listening) => silentBus.listen(socket, listening));
    env = { PATH: '/usr/bin:/bin', HOME: sandbox, DBUS_SESSION_BUS_ADDRESS: `unix:path=${socket}` };
  });
  after(() => {
    for (const connection of connections) connection.destroy();
    silentBus.close();
  });

  test('no command hangs: each waits the bound once and the token goes to the owner-only file', async () => {
    const folder = home();
    // A store that does not answer cannot say that nobody is signed in.
    const whoami = await invoke(env, folder, 'account_whoami');
    assert.deepEqual({ status: whoami.status, error: whoami.error },
      { status: 1, error: 'The account token could not be read: the secret store did not answer in time' });
    assert.ok(whoami.ms >= 2_900 && whoami.ms < 8_000, `took ${whoami.ms} ms`);

    const exchanged = await signIn(env, folder);
    assert.equal(exchanged.ok, null);
    assert.ok(exchanged.ms < 8_000, `took ${exchanged.ms} ms`);
    assert.match(settingsOf(folder).accountToken, /^tok_/);
    assert.equal(statSync(settingsFile(folder)).mode & 0o777, 0o600);

    // Read from the file without asking the store.
    const fast = await invoke(env, folder, 'account_whoami');
    assert.equal(fast.ok.status, 200);
    assert.ok(fast.ms < 2_000, `took ${fast.ms} ms`);

    // The store may still hold a token from before it stopped answering, so signing out says so; the
    // copy in the file is gone all the same.
    const signedOut = await invoke(env, folder, 'account_sign_out');
    assert.deepEqual({ status: signedOut.status, error: signedOut.error },
      { status: 1, error: 'The account token could not be removed: the secret store did not answer in time' });
    assert.ok(signedOut.ms < 8_000, `took ${signedOut.ms} ms`);
    assert.equal(existsSync(settingsFile(folder)) && settingsOf(folder).accountToken, undefined);
  });
});
