// The account site, played on this machine for the tests and the demo: a small real HTTP (or HTTPS) server
// with the routes the Hub and its account script use, switches that make each route misbehave, and a
// record of every request it got.
//
//   node tools/account-site/account-site.js [--port N] [--https] [--record FILE]
//        [--switch ROUTE=MODE]... [--accept-token TOKEN]... [--consent]
//
// The first line it prints is its address ("http://127.0.0.1:40123"; --port 0, the default, takes a free
// port). --https serves TLS with a certificate made at start by the `openssl` command for 127.0.0.1 and
// localhost, which nothing trusts: a client that checks certificates must refuse it.
//
// Routes:
//   GET  /account/authorize/?redirect=&device=&app=&challenge=&state=
//        302 to `redirect` with `code` and `state` added (or `error=access_denied` and `state` when switched
//        to "error"). The code remembers the challenge: the token route checks the verifier against it.
//        With --consent (the demo: a person at a real browser), it first answers a small page asking to
//        sign in or not; its buttons come back to this route with `consent=yes` (the redirect above) or
//        `consent=no` (the redirect with error=access_denied).
//   POST /api/token/ {"code", "verifier"}   {"token"} when the code is one it issued, unused, and
//        base64url(SHA-256(verifier)) equals its challenge (PKCE S256); else 400 {"error": ...}.
//   GET  /api/whoami/                       {"username", "name"}
//   GET  /api/destinations/                 {"destinations": [...]}
//   POST /api/sign-out/                     {} and the token stops working
//   GET  /api/pomra/hub/summary/            a HubSummary: {"workspaces": [...], "upcoming": [...]}
//   The /api/ routes but the token route want "Authorization: Bearer <token>" with a token the site
//   issued (or one given with --accept-token) and answer 401 {"detail": ...} otherwise.
//
// Switches, per route (ROUTE is the path as above, e.g. /api/whoami/), set at start with --switch or at
// run time through the control route; "normal" resets one:
//   slow:MS   the normal answer, MS milliseconds late
//   silent    accepts the request and never answers
//   401, 404, 500   that status with {"error": "status <N>"}
//   empty     200 with no body
//   nonjson   200 with the body "oops"
//   error     (the authorize route) redirect with error=access_denied
//   {"status": N, "body": "text", "delayMs": MS}   (JSON, run-time only) exactly that answer
//
// Control, on the same server (never recorded, no token needed):
//   POST /_peer/switch {"route": "/api/whoami/", "mode": "401"}
//   GET  /_peer/requests      the record: [{"method", "path", "headers", "body"}, ...]
//   POST /_peer/reset         clears the switches and the record
//   POST /_peer/accept-token {"token": "..."}   the API routes accept that token (again, after a sign-out)
// --record FILE also appends each request to FILE as one JSON line.
//
// As a module (tests): const site = await startAccountSite({ https, switches, acceptTokens, record });
//   site.url, site.requests, site.setSwitch(route, mode), site.acceptToken(token), site.certificate (PEM,
//   with https), site.close(). `consent: true` as --consent; `host` another loopback address to listen on
//   (127.0.0.2 stands for a site elsewhere).

import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { createHash, randomBytes } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { appendFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const statusModes = new Set(['401', '404', '500']);

export const defaultAccount = { username: 'ada', name: 'Ada Lovelace' };

const htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (character) => htmlEscapes[character]);
}

// The question a person at a real browser answers before going back to the application.
function consentPage(url, account) {
  const kept = [...url.searchParams]
    .filter(([key]) => key !== 'consent')
    .map(([key, value]) => `<input type="hidden" name="${escapeHtml(key)}" value="${escapeHtml(value)}">`)
    .join('');
  const device = url.searchParams.get('device') || 'an application';
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Sign in - account site (local peer)</title>
<style>body{font:16px system-ui,sans-serif;max-width:30em;margin:4em auto;padding:0 1em}button{font:inherit;padding:.5em 1.2em;margin-right:.5em}</style>
</head><body>
<h1>Sign in</h1>
<p>${escapeHtml(device)} asks to sign in as <strong>${escapeHtml(account.name)}</strong> (${escapeHtml(account.username)}).</p>
<p><small>This is the account-site peer running on this computer for the demo, not a real site.</small></p>
<form method="get" action="/account/authorize/">${kept}
<button name="consent" value="yes">Sign in</button><button name="consent" value="no">Not now</button>
</form>
</body></html>
`;
}

function base64url(bytes) {
  return Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function challengeFor(verifier) {
  return base64url(createHash('sha256').update(verifier, 'utf8').digest());
}

// Days from today at a given hour, as the page's date parser reads them.
function dayFromNow(days, hour) {
  const when = new Date();
  when.setDate(when.getDate() + days);
  when.setHours(hour, 0, 0, 0);
  return when.toISOString();
}

export function hubSummary() {
  return {
    workspaces: [
      { id: 'ws-studio', title: 'Studio launch', kind: 'team', shared: true, owner: 'Grace Hopper' },
      { id: 'ws-notes', title: 'Field notes', kind: 'personal' },
    ],
    upcoming: [
      { id: 'up-review', title: 'Review the cut', source: 'pomra', dueAt: dayFromNow(0, 16), label: 'Studio launch' },
      { id: 'up-call', title: 'Call with the printer', source: 'calendar', dueAt: dayFromNow(1, 9) },
      { id: 'up-deck', title: 'Send the deck', source: 'saffo', dueAt: dayFromNow(3, 0), allDay: true },
    ],
  };
}

const destinations = [
  { id: 'dest-main', name: 'Main channel', service: 'ulvanor' },
  { id: 'dest-archive', name: 'Archive', service: 'ulvanor' },
];

// A certificate for this machine's loopback names, made now and trusted by nobody.
function makeCertificate() {
  const folder = mkdtempSync(join(tmpdir(), 'account-site-tls-'));
  try {
    const key = join(folder, 'key.pem');
    const cert = join(folder, 'cert.pem');
    execFileSync(
      'openssl',
      ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
        '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost',
        '-keyout', key, '-out', cert],
      { stdio: 'ignore' },
    );
    return { key: readFileSync(key, 'utf8'), cert: readFileSync(cert, 'utf8') };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// "slow:250" -> { slowMs: 250 }; other texts as they are; objects (run-time answers) as they are.
function parseMode(mode) {
  if (typeof mode === 'string' && mode.startsWith('slow:')) return { slowMs: Number(mode.slice(5)) };
  return mode;
}

export async function startAccountSite({
  host = '127.0.0.1',
  port = 0,
  https = false,
  switches = {},
  acceptTokens = [],
  record = null,
  account = defaultAccount,
  consent = false,
} = {}) {
  const requests = [];
  const modes = new Map(Object.entries(switches).map(([route, mode]) => [route, parseMode(mode)]));
  const tokens = new Set(acceptTokens);
  const codes = new Map(); // code -> challenge
  const tls = https ? makeCertificate() : null;

  function answer(response, status, body, headers = {}) {
    const text = body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body);
    const type = typeof body === 'object' ? { 'Content-Type': 'application/json' } : {};
    response.writeHead(status, { ...type, ...headers, 'Content-Length': Buffer.byteLength(text) });
    response.end(text);
  }

  function bearer(request) {
    const match = /^Bearer (.+)$/.exec(request.headers.authorization ?? '');
    return match && tokens.has(match[1]) ? match[1] : null;
  }

  const unauthorised = { detail: 'Authentication credentials were not provided or are not valid.' };

  // The site's own behaviour, route by route.
  const routes = {
    'GET /account/authorize/': (request, response, url, mode) => {
      const redirect = url.searchParams.get('redirect');
      if (!redirect) return answer(response, 400, { error: 'redirect is missing' });
      const answered = url.searchParams.get('consent');
      if (consent && answered !== 'yes' && answered !== 'no') {
        return answer(response, 200, consentPage(url, account), { 'Content-Type': 'text/html; charset=utf-8' });
      }
      const back = new URL(redirect);
      if (mode === 'error' || (consent && answered === 'no')) {
        back.searchParams.set('error', 'access_denied');
      } else {
        const code = base64url(randomBytes(16));
        codes.set(code, url.searchParams.get('challenge') ?? '');
        back.searchParams.set('code', code);
      }
      back.searchParams.set('state', url.searchParams.get('state') ?? '');
      return answer(response, 302, '', { Location: back.href });
    },
    'POST /api/token/': (request, response, url, mode, body) => {
      let grant;
      try {
        grant = JSON.parse(body);
      } catch {
        return answer(response, 400, { error: 'The request is not JSON.' });
      }
      const challenge = codes.get(grant?.code);
      if (challenge === undefined) return answer(response, 400, { error: 'That sign-in code is not valid.' });
      codes.delete(grant.code);
      if (typeof grant.verifier !== 'string' || challengeFor(grant.verifier) !== challenge) {
        return answer(response, 400, { error: 'The sign-in could not be verified.' });
      }
      const token = `tok_${base64url(randomBytes(24))}`;
      tokens.add(token);
      return answer(response, 200, { token });
    },
    'GET /api/whoami/': (request, response) =>
      bearer(request) ? answer(response, 200, account) : answer(response, 401, unauthorised),
    'GET /api/destinations/': (request, response) =>
      bearer(request) ? answer(response, 200, { destinations }) : answer(response, 401, unauthorised),
    'POST /api/sign-out/': (request, response) => {
      const token = bearer(request);
      if (!token) return answer(response, 401, unauthorised);
      tokens.delete(token);
      return answer(response, 200, {});
    },
    'GET /api/pomra/hub/summary/': (request, response) =>
      bearer(request) ? answer(response, 200, hubSummary()) : answer(response, 401, unauthorised),
  };

  function control(request, response, url, body) {
    if (request.method === 'GET' && url.pathname === '/_peer/requests') return answer(response, 200, requests);
    if (request.method === 'POST' && url.pathname === '/_peer/reset') {
      modes.clear();
      requests.length = 0;
      return answer(response, 200, {});
    }
    if (request.method === 'POST' && url.pathname === '/_peer/accept-token') {
      tokens.add(String(JSON.parse(body).token));
      return answer(response, 200, {});
    }
    if (request.method === 'POST' && url.pathname === '/_peer/switch') {
      const { route, mode } = JSON.parse(body);
      setSwitch(route, mode);
      return answer(response, 200, {});
    }
    return answer(response, 404, { error: 'no such control' });
  }

  function setSwitch(route, mode) {
    if (mode === 'normal' || mode === null || mode === undefined) modes.delete(route);
    else modes.set(route, parseMode(mode));
  }

  function handle(request, response, body) {
    const url = new URL(request.url, 'http://peer');
    if (url.pathname.startsWith('/_peer/')) return control(request, response, url, body);

    const entry = { method: request.method, path: request.url, headers: request.headers, body };
    requests.push(entry);
    if (record) appendFileSync(record, `${JSON.stringify(entry)}\n`);

    const mode = modes.get(url.pathname);
    const route = routes[`${request.method} ${url.pathname}`];
    if (mode === 'silent') return undefined;
    if (statusModes.has(mode)) return answer(response, Number(mode), { error: `status ${mode}` });
    if (mode === 'empty') return answer(response, 200, '');
    if (mode === 'nonjson') return answer(response, 200, 'oops', { 'Content-Type': 'text/plain' });
    if (mode && typeof mode === 'object' && 'status' in mode) {
      const reply = () => answer(response, mode.status, mode.body ?? '', { 'Content-Type': 'application/json' });
      return mode.delayMs ? setTimeout(reply, mode.delayMs) : reply();
    }
    if (!route) return answer(response, 404, { error: 'no such route' });
    const run = () => route(request, response, url, mode, body);
    return mode?.slowMs ? setTimeout(run, mode.slowMs) : run();
  }

  const listener = (request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => handle(request, response, Buffer.concat(chunks).toString('utf8')));
  };
  const server = tls ? createHttpsServer({ key: tls.key, cert: tls.cert }, listener) : createHttpServer(listener);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const url = `${tls ? 'https' : 'http'}://${host}:${server.address().port}`;

  return {
    url,
    requests,
    certificate: tls?.cert ?? null,
    setSwitch,
    // Makes the API routes accept `token` (again, after a sign-out revoked it).
    acceptToken: (token) => tokens.add(token),
    // A silent route holds its connection open: close them all.
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}

function parseArguments(argv) {
  const options = { switches: {}, acceptTokens: [] };
  for (let i = 0; i < argv.length; i += 1) {
    const value = () => {
      i += 1;
      if (i >= argv.length) throw new Error(`${argv[i - 1]} needs a value`);
      return argv[i];
    };
    switch (argv[i]) {
      case '--port':
        options.port = Number(value());
        break;
      case '--https':
        options.https = true;
        break;
      case '--consent':
        options.consent = true;
        break;
      case '--record':
        options.record = value();
        break;
      case '--accept-token':
        options.acceptTokens.push(value());
        break;
      case '--switch': {
        const text = value();
        const at = text.indexOf('=');
        if (at < 0) throw new Error(`--switch wants ROUTE=MODE, not ${text}`);
        options.switches[text.slice(0, at)] = text.slice(at + 1);
        break;
      }
      default:
        throw new Error(`unknown argument ${argv[i]}`);
    }
  }
  return options;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    process.stderr.write(`account-site: ${error.message}\n`);
    process.exit(2);
  }
  const site = await startAccountSite(options);
  process.stdout.write(`${site.url}\n`);
  const stop = () => site.close().then(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
