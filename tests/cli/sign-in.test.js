// The browser sign-in's native half through `hub-invoke --session` (one process, one pending sign-in), with
// this test playing the browser, and every stray program that may connect, over real sockets.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { startSession } from './session.js';

const style =
  'body{font-family:system-ui,sans-serif;display:flex;align-items:center;justify-content:center;height:100vh;' +
  'margin:0;background:#f6f7f9;color:#16181d}div{text-align:center}h1{font-size:20px;margin:0 0 8px}' +
  'p{color:#6b7488;margin:0}';
function response(title, text) {
  const page =
    `<!doctype html><html><head><meta charset="utf-8"><title>${title}</title><style>${style}</style></head>` +
    `<body><div><h1>${title}</h1><p>${text}</p></div></body></html>`;
  return (
    'HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n' +
    `Content-Length: ${Buffer.byteLength(page)}\r\nConnection: close\r\n\r\n${page}`
  );
}
const signedInPage = response('You are signed in', 'You can close this tab and go back to where you started.');
const stoppedPage = response('Sign-in stopped', 'Nothing was shared. You can close this tab.');

// One connection to the sign-in port: writes `send` (text or bytes, piece by piece), then ends its side
// (`end`), resets the connection (`reset`) or waits; resolves with what came back and how it ended.
function visit(port, { send = [], end = false, reset = false } = {}) {
  return new Promise((settle) => {
    const socket = connect({ port, host: '127.0.0.1' });
    const chunks = [];
    socket.on('connect', () => {
      for (const piece of send) socket.write(piece);
      if (reset) socket.resetAndDestroy();
      else if (end) socket.end();
    });
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', (error) => settle({ text: Buffer.concat(chunks).toString('latin1'), error: error.code }));
    socket.on('close', () => settle({ text: Buffer.concat(chunks).toString('latin1'), error: null }));
  });
}

// One connection that sends `text` a character at a time, `everyMs` apart, for as long as the listener
// keeps it open; resolves with what came back and how many characters went out.
function dribble(port, text, everyMs) {
  return new Promise((settle) => {
    const socket = connect({ port, host: '127.0.0.1' });
    const chunks = [];
    let sent = 0;
    let timer;
    const done = (error) => {
      clearInterval(timer);
      settle({ text: Buffer.concat(chunks).toString('latin1'), sent, error });
    };
    socket.on('connect', () => {
      timer = setInterval(() => {
        if (sent < text.length) socket.write(text[sent++]);
      }, everyMs);
    });
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', (error) => done(error.code));
    socket.on('close', () => done(null));
  });
}

const get = (target) => `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n`;

async function refuses(port) {
  return (await visit(port)).error === 'ECONNREFUSED';
}

let sandbox;
let session;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'sign-in-'));
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

function open() {
  session = startSession({ HOME: sandbox, LOCALAPPDATA: join(sandbox, 'local') });
  return session;
}

async function close() {
  assert.equal(await session.end(), 0);
  assert.equal(session.stderr, '');
}

async function begin() {
  const { ok: port } = await session.call('begin_sign_in');
  assert.ok(Number.isInteger(port) && port >= 1 && port <= 65535, `port ${port}`);
  return port;
}

describe('a sign-in', { timeout: 60_000 }, () => {
  after(() => session?.kill());

  const endings = [
    {
      name: 'a code and the state',
      target: '/callback?code=abc&state=xyz',
      page: signedInPage,
      callback: '{"code":"abc","state":"xyz","error":null}',
    },
    { name: 'any path', target: '/anything?state=s&code=c', page: signedInPage, callback: '{"code":"c","state":"s","error":null}' },
    {
      name: 'an error (the person declined)',
      target: '/callback?error=access_denied&state=s',
      page: stoppedPage,
      callback: '{"code":null,"state":"s","error":"access_denied"}',
    },
    {
      name: 'a code and an error',
      target: '/callback?code=c&error=e',
      page: signedInPage,
      callback: '{"code":"c","state":null,"error":"e"}',
    },
    {
      name: 'encoded values',
      target: '/callback?code=a%2Bb+c&state=100%&error=%zz1&code=x=y',
      page: signedInPage,
      callback: '{"code":"x=y","state":"100%","error":"%zz1"}',
    },
  ];
  for (const { name, target, page, callback } of endings) {
    test(`ends with ${name}`, async () => {
      open();
      const port = await begin();
      const awaited = session.send('{"id":"wait","command":"await_sign_in"}', 'wait');
      const { text } = await visit(port, { send: [get(target)] });
      assert.equal(text, page);
      assert.equal(await awaited, `{"id":"wait","ok":${callback}}`);
      assert.ok(await refuses(port), 'the port is closed once the wait ended');
      await close();
    });
  }

  test('stray requests get the "Sign-in stopped" page and the wait goes on', async () => {
    open();
    const port = await begin();
    let answered = false;
    const awaited = session.send('{"id":"wait","command":"await_sign_in"}', 'wait').then((line) => {
      answered = true;
      return line;
    });
    const strays = [
      { name: 'no query', visit: { send: [get('/callback')] } },
      { name: 'an icon', visit: { send: [get('/favicon.ico')] } },
      { name: 'the state alone', visit: { send: [get('/callback?state=s')] } },
      { name: 'a key in other letter case', visit: { send: [get('/callback?Code=x')] } },
      { name: 'closed at once', visit: { end: true } },
    ];
    for (const stray of strays) {
      const { text } = await visit(port, stray.visit);
      if (stray.name !== 'closed at once') assert.equal(text, stoppedPage, stray.name);
    }
    assert.equal(answered, false);
    assert.equal((await visit(port, { send: [get('/callback?code=c&state=s')] })).text, signedInPage);
    assert.equal(await awaited, '{"id":"wait","ok":{"code":"c","state":"s","error":null}}');
    await close();
  });

  test('a second begin closes the first port; only the second can be awaited, once', async () => {
    open();
    const first = await begin();
    const second = await begin();
    assert.notEqual(first, second);
    assert.ok(await refuses(first));
    const awaited = session.send('{"id":"wait","command":"await_sign_in"}', 'wait');
    // Awaits run on the worker pool in no fixed order: only once the port answers has the first one taken
    // the listener, and the second is sure to find nothing.
    assert.equal((await visit(second, { send: [get('/favicon.ico')] })).text, stoppedPage);
    assert.deepEqual(await session.call('await_sign_in'), { id: 3, error: 'the sign-in was not started' });
    await visit(second, { send: [get('/?code=2')] });
    assert.equal(await awaited, '{"id":"wait","ok":{"code":"2","state":null,"error":null}}');
    await close();
  });

  test('await without begin, cancel, and cancel with nothing pending', async () => {
    open();
    assert.deepEqual(await session.call('await_sign_in'), { id: 1, error: 'the sign-in was not started' });
    assert.deepEqual(await session.call('cancel_sign_in'), { id: 2, ok: null });
    const port = await begin();
    assert.deepEqual(await session.call('cancel_sign_in'), { id: 4, ok: null });
    assert.ok(await refuses(port));
    assert.deepEqual(await session.call('await_sign_in'), { id: 5, error: 'the sign-in was not started' });
    await close();
  });
});

// Anything on this machine may connect to the port before the browser does: a spare pre-connection of the
// browser, a port scanner, a program sending garbage. None of it ends the sign-in.
describe('connections that are no callback', { timeout: 120_000 }, () => {
  after(() => session?.kill());

  const openDescriptors = (pid) => readdirSync(`/proc/${pid}/fd`).length;

  // Each kind closes or finishes its line: none of them is kept until its 5 s for the line are up.
  const junk = [
    { name: 'closed at once', visit: { end: true } },
    { name: 'reset at once', visit: { reset: true } },
    { name: 'random bytes', visit: () => ({ send: [randomBytes(64)], end: true }) },
    { name: 'a line that is not UTF-8', visit: { send: [Buffer.from('GET /?code=\xff\xfe HTTP/1.1\r\n', 'latin1')] } },
    { name: 'a line without its end', visit: { send: ['GET /?state=x'], end: true } },
    { name: 'half a request, then reset', visit: { send: ['GET /callback?co'], reset: true } },
    { name: 'an empty line', visit: { send: ['\r\n'] } },
    { name: 'a TLS greeting', visit: { send: [Buffer.from('160301020001000001fc0303', 'hex')], end: true } },
    { name: 'an icon', visit: { send: [get('/favicon.ico')] } },
  ];

  test('1,000 junk connections, a silent one, a 1 MB request line: a real callback still completes', async () => {
    open();
    assert.deepEqual(await session.call('cancel_sign_in'), { id: 1, ok: null });
    const descriptorsBefore = openDescriptors(session.pid);

    const port = await begin();
    let answered = false;
    const awaited = session.send('{"id":"wait","command":"await_sign_in"}', 'wait').then((line) => {
      answered = true;
      return line;
    });
    for (let batch = 0; batch < 1000; batch += 50) {
      const visits = [];
      for (let i = batch; i < batch + 50; i++) {
        const kind = junk[i % junk.length];
        visits.push(visit(port, typeof kind.visit === 'function' ? kind.visit() : kind.visit));
      }
      await Promise.all(visits);
    }
    assert.equal(answered, false, 'junk ended the sign-in');

    // Silent until the listener gives it up once its 5 s for the line are up.
    const silent = visit(port);
    const hugeLine = visit(port, { send: [`GET /?state=${'a'.repeat(1024 * 1024)} HTTP/1.1\r\n\r\n`] });
    const notUtf8 = visit(port, { send: [Buffer.from('GET /callback?code=\xc3\x28 HTTP/1.1\r\n\r\n', 'latin1')] });
    assert.equal((await silent).text, stoppedPage);
    await hugeLine; // answered, or reset: the listener closes it with most of the line unread
    assert.equal((await notUtf8).text, stoppedPage);
    assert.equal(answered, false, 'a stray connection ended the sign-in');

    assert.equal((await visit(port, { send: [get('/callback?code=real&state=s')] })).text, signedInPage);
    assert.equal(await awaited, '{"id":"wait","ok":{"code":"real","state":"s","error":null}}');
    assert.ok(await refuses(port));
    assert.equal(openDescriptors(session.pid), descriptorsBefore, 'a descriptor was left open');
    await close();
  });
});

// A local program that holds connections open instead: one byte now and then, or nothing at all. Neither
// keeps the wait going past its time nor holds back the browser.
describe('connections that are slow on purpose', { timeout: 60_000 }, () => {
  after(() => session?.kill());

  test('a request line sent a byte a second is turned away after 5 s, and the wait goes on', async () => {
    open();
    const port = await begin();
    let answered = false;
    const awaited = session.send('{"id":"wait","command":"await_sign_in"}', 'wait').then((line) => {
      answered = true;
      return line;
    });
    // Every byte within a second: each read came long before any per-read limit.
    const slow = get('/callback?code=slow&state=s');
    const dribbled = await dribble(port, slow, 1000);
    assert.equal(dribbled.text, stoppedPage);
    assert.ok(dribbled.sent < slow.indexOf('\n'), `the whole line went out (${dribbled.sent} characters)`);
    assert.equal(answered, false);

    assert.equal((await visit(port, { send: [get('/callback?code=real&state=s')] })).text, signedInPage);
    assert.equal(await awaited, '{"id":"wait","ok":{"code":"real","state":"s","error":null}}');
    await close();
  });

  test('60 silent connections and a slow one: the browser\'s callback completes at once', async () => {
    open();
    const port = await begin();
    const awaited = session.send('{"id":"wait","command":"await_sign_in"}', 'wait');
    // Read one after another, these would hold the browser back for 60 times 5 s, the whole wait.
    const slow = dribble(port, get('/callback?code=slow&state=s'), 1000);
    const silent = Array.from({ length: 60 }, () => visit(port));
    assert.equal((await visit(port, { send: [get('/callback?code=real&state=s')] })).text, signedInPage);
    assert.equal(await awaited, '{"id":"wait","ok":{"code":"real","state":"s","error":null}}');
    // The others are turned away as the wait ends.
    for (const { text } of await Promise.all(silent)) assert.equal(text, stoppedPage);
    assert.equal((await slow).text, stoppedPage);
    await close();
  });
});
