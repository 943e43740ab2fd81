// open_in_browser through hub-invoke, with a recording stand-in for xdg-open first on PATH.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
// Shared with the C++ tests, which run them on the Windows build too.
const craftedAddresses = JSON.parse(
  readFileSync(new URL('../data/crafted-web-addresses.json', import.meta.url), 'utf8'),
);
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');

let sandbox;
let bin;
let records;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-browser-'));
  bin = join(sandbox, 'bin');
  records = join(sandbox, 'opened');
  mkdirSync(bin);
  // Records its argument vector, one file per start, written aside and renamed into place, so that a file a
  // test finds is whole.
  writeFileSync(
    join(bin, 'xdg-open'),
    `#!${process.execPath}
const { writeFileSync, renameSync } = require('fs');
const file = require('path').join(${JSON.stringify(records)}, process.pid + '.json');
writeFileSync(file + '.part', JSON.stringify(process.argv.slice(2)));
renameSync(file + '.part', file);
`,
    { mode: 0o755 },
  );
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

function openInBrowser(url, path = `${bin}:/usr/bin:/bin`) {
  rmSync(records, { recursive: true, force: true });
  mkdirSync(records);
  const result = spawnSync(hubInvoke, ['open_in_browser', JSON.stringify({ url })], {
    encoding: 'utf8',
    env: { PATH: path, HOME: sandbox },
  });
  return { status: result.status, stdout: result.stdout.trim(), stderr: result.stderr.trim() };
}

// The argument vectors the handler was started with, once it has been started at least once.
async function opened() {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const files = readdirSync(records).filter((name) => name.endsWith('.json'));
    if (files.length > 0) return files.map((name) => JSON.parse(readFileSync(join(records, name), 'utf8')));
    if (Date.now() > deadline) throw new Error('the URL handler was not started');
    await new Promise((wait) => setTimeout(wait, 25));
  }
}

// After a refusal: the next address that opens is the only one the handler is started with. A handler the
// refused call had started would have been started before it (hub-invoke answers once its child runs).
async function assertNothingOpened() {
  assert.deepEqual(readdirSync(records), []);
  const marker = 'https://ulvanor.example/after-a-refusal';
  const result = spawnSync(hubInvoke, ['open_in_browser', JSON.stringify({ url: marker })], {
    encoding: 'utf8',
    env: { PATH: `${bin}:/usr/bin:/bin`, HOME: sandbox },
  });
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(await opened(), [[marker]]);
}

describe('addresses that open', () => {
  const cases = [
    { url: 'https://ulvanor.example/download/#tabix', handed: 'https://ulvanor.example/download/#tabix' },
    { url: '  http://127.0.0.1:8123/callback \n', handed: 'http://127.0.0.1:8123/callback' },
    // The parser keeps a trailing ideographic space in the query; the handler gets the address without it.
    { url: 'https://ulvanor.example:8443/account/?a=1\u3000', handed: 'https://ulvanor.example:8443/account/?a=1' },
  ];
  for (const { url, handed } of cases) {
    test(JSON.stringify(url), async () => {
      assert.deepEqual(openInBrowser(url), { status: 0, stdout: 'null', stderr: '' });
      assert.deepEqual(await opened(), [[handed]]);
    });
  }
});

describe('addresses that are refused', () => {
  const outside = 'Ulvanor refused to open a link outside its own site';
  const insecure = 'Only a secure web address can be opened';
  const cases = [
    ['http://127.0.0.1/callback', outside],
    ['http://127.0.0.1:80/callback', outside],
    ['https://other.example/', outside],
    ['https://ulvanor.example.other.example/', outside],
    ['https://someone@ulvanor.example/', outside],
    ['https://:secret@ulvanor.example/', outside],
    ['http://ulvanor.example/', outside],
    ['ftp://ulvanor.example:21/', outside],
    ['not an address', outside],
    ['\u00a0https://ulvanor.example/', outside], // the parser strips only C0 controls and spaces
    ['', outside],
    ['http://localhost:8123/callback', insecure],
    ['http://[::1]:8123/callback', insecure],
    ['HTTPS://ULVANOR.example/download/', insecure],
    ['https:ulvanor.example/download/', insecure],
    ['http://0x7f.0.0.1:8123/', insecure],
  ];
  for (const [url, error] of cases) {
    test(JSON.stringify(url), async () => {
      assert.deepEqual(openInBrowser(url), { status: 1, stdout: '', stderr: error });
      await assertNothingOpened();
    });
  }

  test('no URL handler on PATH', () => {
    const result = openInBrowser('https://ulvanor.example/', join(sandbox, 'empty'));
    assert.equal(result.status, 1);
    assert.equal(result.stderr, 'Could not open the browser: No such file or directory (os error 2)');
  });
});

// Addresses made to read differently to a handler that parses them its own way: the handler gets the text
// the site check read, as the parser spells it, or nothing at all.
describe('crafted addresses', () => {
  for (const { case: name, url, handed, refused } of craftedAddresses) {
    test(name, async () => {
      if (refused) {
        assert.deepEqual(openInBrowser(url), { status: 1, stdout: '', stderr: refused });
        await assertNothingOpened();
      } else {
        assert.deepEqual(openInBrowser(url), { status: 0, stdout: 'null', stderr: '' });
        assert.deepEqual(await opened(), [[handed]]);
      }
    });
  }
});
