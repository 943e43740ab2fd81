// The account commands through hub-invoke against the account-site peer: real processes, real HTTP(S),
// the peer's record of what reached it. No secret store answers here (the session bus named in the
// environment does not exist), so the token lives in the settings file; account-token-store.test.js runs
// a real Secret Service.

import { test, describe, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startAccountSite, challengeFor, hubSummary } from '../../tools/account-site/account-site.js';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');
const identifier = 'example.ulvanor.hub';
const token = 'planted-t0ken-8c41e2';
const remembered = { accountState: { name: 'Ada' }, accountCache: { name: 'Ada' }, accountName: 'Ada' };
// Every token the peer issues looks like this; none may ever appear in an answer or an error.
const issuedToken = /tok_[A-Za-z0-9_-]{20,}/;

let sandbox;
let site;
let homes = 0;
before(async () => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-account-'));
  site = await startAccountSite({ acceptTokens: [token] });
});
after(async () => {
  await site.close();
  rmSync(sandbox, { recursive: true, force: true });
});
beforeEach(() => {
  site.requests.length = 0;
  site.acceptToken(token);
  for (const route of ['/account/authorize/', '/api/token/', '/api/whoami/', '/api/destinations/', '/api/sign-out/',
    '/api/pomra/hub/summary/']) site.setSwitch(route, 'normal');
});

// A fresh configuration folder holding these settings.
function home(settings) {
  homes += 1;
  const folder = join(sandbox, `home-${homes}`);
  mkdirSync(join(folder, identifier), { recursive: true });
  if (settings) writeFileSync(join(folder, identifier, 'settings.json'), JSON.stringify(settings));
  return folder;
}

function signedIn(accountSite = site.url, extra = {}) {
  return home({ accountSite, accountToken: token, uiTheme: 'dark', ...remembered, ...extra });
}

function settingsOf(folder) {
  const file = join(folder, identifier, 'settings.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
}

function assertNoToken(...outputs) {
  for (const output of outputs) {
    assert.equal(output.includes(token), false, `the token is in ${JSON.stringify(output)}`);
    assert.doesNotMatch(output, issuedToken);
  }
}

// One command in its own process. Resolves with the exit status, the answer (parsed) or the error text,
// and how long it took; the token is looked for in everything the process printed.
function invoke(folder, command, args) {
  return new Promise((done) => {
    const started = Date.now();
    const argv = args === undefined ? [command] : [command, JSON.stringify(args)];
    const child = spawn(hubInvoke, argv, {
      env: {
        PATH: '/usr/bin:/bin',
        HOME: sandbox,
        XDG_CONFIG_HOME: folder,
        // A bus that is not there: no secret store answers.
        DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(sandbox, 'no-bus')}`,
      },
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('close', (status) => {
      assertNoToken(stdout, stderr);
      done({
        status,
        ok: status === 0 ? JSON.parse(stdout) : undefined,
        error: stderr.replace(/\n$/, ''),
        ms: Date.now() - started,
      });
    });
  });
}

function seen(path) {
  return site.requests.filter((request) => request.path === path);
}

// The outcome without its timing.
async function outcome(folder, command, args) {
  const { status, ok, error } = await invoke(folder, command, args);
  return status === 0 ? { ok } : { status, error };
}

const response = (status, body) => ({ ok: { status, body } });

describe('without a token nothing is sent', () => {
  const cases = [
    { name: 'no token', extra: {} },
    { name: 'an empty token', extra: { accountToken: '' } },
    { name: 'a token that is not a text', extra: { accountToken: 7 } },
  ];
  // The peer's own address, which a request would reach, and one that would be refused before any.
  const addresses = [{ name: 'the site', address: () => site.url }, { name: 'an address that would be refused', address: () => 'ftp://nowhere' }];
  for (const { name, extra } of cases) {
    for (const { name: where, address } of addresses) {
      test(`${name}, with ${where}`, async () => {
        const accountSite = address();
        const folder = home({ accountSite, uiTheme: 'dark', ...remembered, ...extra });
        assert.deepEqual(await outcome(folder, 'account_whoami'), response(0, null));
        assert.deepEqual(await outcome(folder, 'account_destinations'), response(0, null));
        assert.deepEqual(await outcome(folder, 'hub_account_summary'), { status: 1, error: 'Sign in with Ulvanor first' });
        // Signing out is only the local half then.
        assert.deepEqual(await outcome(folder, 'account_sign_out'), { ok: null });
        assert.deepEqual(settingsOf(folder), { accountSite, uiTheme: 'dark' });
        assert.deepEqual(site.requests, [], 'the peer was sent a request');
      });
    }
  }
});

describe('who-am-I and destinations', () => {
  test('send the token as a bearer, with the User-Agent, and answer the status and body', async () => {
    const folder = signedIn(`  ${site.url}///  `);
    assert.deepEqual(await outcome(folder, 'account_whoami'), response(200, { username: 'ada', name: 'Ada Lovelace' }));
    assert.deepEqual(await outcome(folder, 'account_destinations'), response(200, {
      destinations: [
        { id: 'dest-main', name: 'Main channel', service: 'ulvanor' },
        { id: 'dest-archive', name: 'Archive', service: 'ulvanor' },
      ],
    }));
    for (const path of ['/api/whoami/', '/api/destinations/']) {
      const [request] = seen(path);
      assert.equal(request.method, 'GET');
      assert.equal(request.headers.authorization, `Bearer ${token}`);
      assert.equal(request.headers['user-agent'], 'Ulvanor/0.1.0');
      assert.equal(request.body, '');
    }
    assert.equal(site.requests.length, 2);
  });

  // switch -> what both commands answer
  const answers = [
    { mode: '404', status: 404, body: { error: 'status 404' } },
    { mode: '500', status: 500, body: { error: 'status 500' } },
    { mode: 'empty', status: 200, body: null },
    { mode: 'nonjson', status: 200, body: null },
    { mode: { status: 203, body: '[1, {"a": null}]' }, status: 203, body: [1, { a: null }] },
    { mode: { status: 200, body: `${'['.repeat(65)}${']'.repeat(65)}` }, status: 200, body: null },
  ];
  for (const { mode, status, body } of answers) {
    test(`a ${JSON.stringify(mode)} answer is passed on and forgets nothing`, async () => {
      const folder = signedIn();
      for (const [command, route] of [['account_whoami', '/api/whoami/'], ['account_destinations', '/api/destinations/']]) {
        site.setSwitch(route, mode);
        assert.deepEqual(await outcome(folder, command), response(status, body));
      }
      assert.equal(settingsOf(folder).accountToken, token);
    });
  }

  test('a 401 from who-am-I forgets the token and the remembered account, and is still answered', async () => {
    const folder = signedIn();
    site.setSwitch('/api/whoami/', '401');
    assert.deepEqual(await outcome(folder, 'account_whoami'), response(401, { error: 'status 401' }));
    assert.deepEqual(settingsOf(folder), { accountSite: site.url, uiTheme: 'dark' });
    // Nothing is sent afterwards.
    assert.deepEqual(await outcome(folder, 'account_whoami'), response(0, null));
    assert.equal(site.requests.length, 1);
  });

  test('a 401 from destinations is only reported', async () => {
    const folder = signedIn();
    site.setSwitch('/api/destinations/', '401');
    assert.deepEqual(await outcome(folder, 'account_destinations'), response(401, { error: 'status 401' }));
    assert.deepEqual(settingsOf(folder), { accountSite: site.url, accountToken: token, uiTheme: 'dark', ...remembered });
  });

  test('a token the site does not know ends the session at who-am-I', async () => {
    const folder = signedIn(site.url, { accountToken: 'not-a-token-it-issued' });
    const answer = await outcome(folder, 'account_whoami');
    assert.equal(answer.ok.status, 401);
    assert.equal(settingsOf(folder).accountToken, undefined);
  });

  test('an address that is not secure sends nothing', async () => {
    for (const accountSite of ['http://ulvanor.example', site.url.replace('127.0.0.1', '127.0.0.2'), 'HTTPS://x.example']) {
      const folder = signedIn(accountSite);
      for (const command of ['account_whoami', 'account_destinations']) {
        assert.deepEqual(await outcome(folder, command),
          { status: 1, error: 'The account site is not a secure address, so nothing was sent.' });
      }
    }
    assert.deepEqual(site.requests, []);
  });

  test('a site that cannot be reached is named by the suite site\'s host', async () => {
    const closed = refusingPort();
    const folder = signedIn(`http://127.0.0.1:${closed}`);
    assert.deepEqual(await outcome(folder, 'account_whoami'), { status: 1, error: 'Could not reach ulvanor.example.' });
    assert.equal(settingsOf(folder).accountToken, token);
  });
});

// A port on 127.0.0.1 that refuses every connection for as long as the test holds it: bound, so nobody else
// can take it, and never listening. Node's public API binds only to listen, so the handle is its own.
function refusingPort() {
  const { TCP, constants } = process.binding('tcp_wrap');
  const handle = new TCP(constants.SOCKET);
  const failure = handle.bind('127.0.0.1', 0);
  assert.equal(failure, 0, `bind failed: ${failure}`);
  const address = {};
  handle.getsockname(address);
  held.push(handle);
  return address.port;
}
const held = [];
after(() => {
  for (const handle of held) handle.close();
});

// The browser's half of a sign-in, as the account script does it: a challenge from a verifier, the
// authorization address, and the code the site redirects back with.
async function authorize(verifier, state = 'st4te') {
  const query = new URLSearchParams({
    redirect: 'http://127.0.0.1:51234/callback', device: 'Ulvanor Hub on Linux', app: 'hub',
    challenge: challengeFor(verifier), state,
  });
  const answer = await fetch(`${site.url}/account/authorize/?${query}`, { redirect: 'manual' });
  assert.equal(answer.status, 302);
  const back = new URL(answer.headers.get('location'));
  assert.equal(back.searchParams.get('state'), state);
  return back.searchParams.get('code');
}

describe('exchanging the sign-in code', () => {
  const verifier = 'dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk';

  test('a whole sign-in: the code and verifier are posted, the token is kept and works', async () => {
    const folder = home({ accountSite: site.url });
    const code = await authorize(verifier);
    assert.deepEqual(await outcome(folder, 'account_exchange', { code, verifier }), { ok: null });
    const [request] = seen('/api/token/');
    assert.equal(request.method, 'POST');
    assert.equal(request.body, JSON.stringify({ code, verifier }));
    assert.equal(request.headers['content-type'], 'application/json');
    assert.equal(request.headers.authorization, undefined);
    assert.equal(request.headers['user-agent'], 'Ulvanor/0.1.0');

    assert.match(settingsOf(folder).accountToken, issuedToken);
    assert.deepEqual(await outcome(folder, 'account_whoami'), response(200, { username: 'ada', name: 'Ada Lovelace' }));
    assert.equal(seen('/api/whoami/')[0].headers.authorization, `Bearer ${settingsOf(folder).accountToken}`);
  });

  test('a verifier that does not match the challenge gets the site\'s error and keeps the earlier token', async () => {
    const folder = signedIn();
    const code = await authorize(verifier);
    assert.deepEqual(await outcome(folder, 'account_exchange', { code, verifier: `${verifier}x` }),
      { status: 1, error: 'The sign-in could not be verified.' });
    assert.equal(settingsOf(folder).accountToken, token);
    // The code was used up by the failed attempt.
    assert.deepEqual(await outcome(folder, 'account_exchange', { code, verifier }),
      { status: 1, error: 'That sign-in code is not valid.' });
  });

  // The token route's answer -> the command's error
  const refusals = [
    { mode: { status: 400, body: '{"error": ""}' }, error: '' },
    { mode: { status: 400, body: '{"error": "The code has expired."}' }, error: 'The code has expired.' },
    { mode: { status: 400, body: 'oops' }, error: 'The site would not issue a token.' },
    { mode: { status: 403, body: '{"error": 7}' }, error: 'The site would not issue a token.' },
    { mode: '500', error: 'status 500' },
    { mode: { status: 200, body: '{}' }, error: 'The site did not send a token.' },
    { mode: { status: 200, body: '{"token": 7}' }, error: 'The site did not send a token.' },
    { mode: { status: 201, body: '{"token": ""}' }, error: 'The site did not send a token.' },
    { mode: 'empty', error: 'The site did not send a token.' },
    { mode: 'nonjson', error: 'The site did not send a token.' },
  ];
  for (const { mode, error } of refusals) {
    test(`token route ${JSON.stringify(mode)}: ${JSON.stringify(error)}, nothing stored`, async () => {
      const folder = home({ accountSite: site.url });
      site.setSwitch('/api/token/', mode);
      assert.deepEqual(await outcome(folder, 'account_exchange', { code: 'c', verifier: 'v' }), { status: 1, error });
      assert.equal(settingsOf(folder).accountToken, undefined);
    });
  }

  test('an address that is not secure sends nothing', async () => {
    const folder = home({ accountSite: 'http://localhostx' });
    assert.deepEqual(await outcome(folder, 'account_exchange', { code: 'c', verifier: 'v' }),
      { status: 1, error: 'The account site is not a secure address, so nothing was sent.' });
    assert.deepEqual(site.requests, []);
  });
});

describe('signing out', () => {
  test('tells the site with the token, then forgets everything of the account', async () => {
    const folder = signedIn();
    assert.deepEqual(await outcome(folder, 'account_sign_out'), { ok: null });
    const [request] = seen('/api/sign-out/');
    assert.equal(request.method, 'POST');
    assert.equal(request.headers.authorization, `Bearer ${token}`);
    assert.equal(request.headers['content-type'], undefined);
    assert.equal(request.body, '');
    assert.deepEqual(settingsOf(folder), { accountSite: site.url, uiTheme: 'dark' });
  });

  test('forgets whatever the site answers, and when it cannot be reached or is refused', async () => {
    site.setSwitch('/api/sign-out/', '500');
    const closed = refusingPort();
    for (const accountSite of [site.url, `http://127.0.0.1:${closed}`, 'http://evil.example']) {
      const folder = signedIn(accountSite);
      const { ok, ms } = await invoke(folder, 'account_sign_out');
      assert.equal(ok, null);
      assert.ok(ms < 3000, `took ${ms} ms`);
      assert.deepEqual(settingsOf(folder), { accountSite, uiTheme: 'dark' });
    }
    assert.equal(site.requests.length, 1);
  });
});

// The plain-http exception is for this machine only. Before the host, "localhost:" or "127.0.0.1:x" is a
// user name and password to a URL parser, and the host is what follows the "@"; 127.0.0.2 stands for a
// site elsewhere, and nothing may reach it.
describe('an address that names a user or a password', () => {
  let elsewhere;
  before(async () => {
    elsewhere = await startAccountSite({ host: '127.0.0.2', acceptTokens: [token] });
  });
  after(() => elsewhere.close());
  beforeEach(() => {
    elsewhere.requests.length = 0;
  });

  const notSecure = 'The account site is not a secure address, so nothing was sent.';
  const summaryRefused = "Ulvanor's account address must use HTTPS or a local development address";
  const userInformation = [
    (port) => `http://localhost:@127.0.0.2:${port}`,
    (port) => `http://127.0.0.1:x@127.0.0.2:${port}`,
    (port) => `http://[::1]:@127.0.0.2:${port}`,
    (port) => `https://localhost@127.0.0.2:${port}`,
  ];
  for (const address of userInformation) {
    test(`${address('PORT')} sends neither the code nor the token anywhere`, async () => {
      const accountSite = address(new URL(elsewhere.url).port);
      const folder = signedIn(accountSite);
      for (const command of ['account_whoami', 'account_destinations']) {
        assert.deepEqual(await outcome(folder, command), { status: 1, error: notSecure }, command);
      }
      assert.deepEqual(await outcome(folder, 'account_exchange', { code: 'c0de', verifier: 'v' }), { status: 1, error: notSecure });
      assert.deepEqual(await outcome(folder, 'hub_account_summary'), { status: 1, error: summaryRefused });
      assert.deepEqual(await outcome(folder, 'account_sign_out'), { ok: null });
      assert.deepEqual(elsewhere.requests, []);
      assert.deepEqual(site.requests, []);
    });
  }

  test('an address libcurl reads another way goes to the host the check read', async () => {
    const accountSite = `${site.url}\\@127.0.0.2:${new URL(elsewhere.url).port}`;
    const folder = signedIn(accountSite);
    await outcome(folder, 'account_whoami');
    await outcome(folder, 'hub_account_summary');
    assert.deepEqual(elsewhere.requests, []);
    assert.deepEqual(site.requests.map((request) => request.path),
      ['/@127.0.0.2:' + new URL(elsewhere.url).port + '/api/whoami/', '/@127.0.0.2:' + new URL(elsewhere.url).port + '/api/pomra/hub/summary/']);
  });
});

describe('the summary', () => {
  test('is passed through as the site sends it, with the bearer and no User-Agent of its own', async () => {
    const folder = signedIn(`${site.url}/`);
    const { ok } = await outcome(folder, 'hub_account_summary');
    assert.equal(ok.status, 200);
    assert.deepEqual(Object.keys(ok), ['status', 'body']);
    assert.deepEqual(ok.body.workspaces, hubSummary().workspaces);
    assert.equal(ok.body.upcoming.length, 3);
    const [request] = seen('/api/pomra/hub/summary/');
    assert.equal(request.headers.authorization, `Bearer ${token}`);
    assert.equal(request.headers['user-agent'], undefined);
  });

  const answers = [
    { mode: 'empty', status: 200, body: null },
    { mode: 'nonjson', status: 200, body: { detail: 'oops' } },
    { mode: { status: 200, body: 'null' }, status: 200, body: null },
    { mode: { status: 502, body: '<html>Bad gateway</html>' }, status: 502, body: { detail: '<html>Bad gateway</html>' } },
    { mode: '401', status: 401, body: { error: 'status 401' } },
  ];
  for (const { mode, status, body } of answers) {
    test(`a ${JSON.stringify(mode)} answer gives ${JSON.stringify(body)} and forgets nothing`, async () => {
      const folder = signedIn();
      site.setSwitch('/api/pomra/hub/summary/', mode);
      assert.deepEqual(await outcome(folder, 'hub_account_summary'), response(status, body));
      assert.equal(settingsOf(folder).accountToken, token);
    });
  }

  test('its own address rule: [::1] and a port-less localhost are refused, blank does not fall back', async () => {
    for (const accountSite of ['http://[::1]:8000', 'http://localhost', '  /  ']) {
      assert.deepEqual(await outcome(signedIn(accountSite), 'hub_account_summary'),
        { status: 1, error: "Ulvanor's account address must use HTTPS or a local development address" });
    }
    assert.deepEqual(site.requests, []);
  });

  test('an unreachable site names the failure', async () => {
    const closed = refusingPort();
    const { status, error } = await outcome(signedIn(`http://127.0.0.1:${closed}`), 'hub_account_summary');
    assert.equal(status, 1);
    assert.match(error, /^Could not reach Ulvanor account data: Failed to connect to 127\.0\.0\.1 port \d+/);
  });
});

describe('time-outs', { concurrency: true }, () => {
  // Each with a peer of its own: they run at once.
  async function peerWith(route, mode) {
    const peer = await startAccountSite({ acceptTokens: [token], switches: { [route]: mode } });
    return { peer, folder: signedIn(peer.url) };
  }

  test('who-am-I gives up after 30 s on a site that never answers', { timeout: 60_000 }, async () => {
    const { peer, folder } = await peerWith('/api/whoami/', 'silent');
    const { status, error, ms } = await invoke(folder, 'account_whoami');
    await peer.close();
    assert.deepEqual({ status, error }, { status: 1, error: 'ulvanor.example took too long to answer.' });
    assert.ok(ms >= 29_000 && ms < 40_000, `took ${ms} ms`);
    assert.equal(settingsOf(folder).accountToken, token);
  });

  test('the summary gives up after 20 s', { timeout: 60_000 }, async () => {
    const { peer, folder } = await peerWith('/api/pomra/hub/summary/', 'silent');
    const { status, error, ms } = await invoke(folder, 'hub_account_summary');
    await peer.close();
    assert.equal(status, 1);
    assert.match(error, /^Could not reach Ulvanor account data: .*timed out/i);
    assert.ok(ms >= 19_000 && ms < 30_000, `took ${ms} ms`);
  });

  test('signing out waits about 4 s for a silent site, then forgets', { timeout: 30_000 }, async () => {
    const { peer, folder } = await peerWith('/api/sign-out/', 'silent');
    const { ok, ms } = await invoke(folder, 'account_sign_out');
    await peer.close();
    assert.equal(ok, null);
    assert.ok(ms >= 3_800 && ms < 8_000, `took ${ms} ms`);
    assert.deepEqual(settingsOf(folder), { accountSite: peer.url, uiTheme: 'dark' });
  });

  test('a slow answer within the time-out is still read', { timeout: 30_000 }, async () => {
    const { peer, folder } = await peerWith('/api/destinations/', 'slow:2000');
    const { ok } = await invoke(folder, 'account_destinations');
    await peer.close();
    assert.equal(ok.status, 200);
  });
});

describe('certificates', () => {
  let tlsSite;
  before(async () => {
    tlsSite = await startAccountSite({ https: true, acceptTokens: [token] });
  });
  after(() => tlsSite.close());

  test('a site whose certificate nobody vouches for is refused before anything is sent', async () => {
    assert.match(tlsSite.url, /^https:\/\/127\.0\.0\.1:\d+$/);
    const folder = signedIn(tlsSite.url);
    assert.deepEqual(await outcome(folder, 'account_whoami'), { status: 1, error: 'Could not reach ulvanor.example.' });
    assert.deepEqual(await outcome(folder, 'account_exchange', { code: 'c', verifier: 'v' }),
      { status: 1, error: 'Could not reach ulvanor.example.' });
    const summary = await outcome(folder, 'hub_account_summary');
    assert.match(summary.error, /^Could not reach Ulvanor account data: .*certificate/i);
    assert.deepEqual(await outcome(folder, 'account_sign_out'), { ok: null });
    assert.deepEqual(tlsSite.requests, []);
  });

  test('the same routes over plain http on the loopback address work', async () => {
    const folder = signedIn(site.url);
    assert.equal((await outcome(folder, 'account_whoami')).ok.status, 200);
  });
});
