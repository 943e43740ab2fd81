// open_in_browser through hub-invoke, with a recording stand-in for xdg-open first on PATH.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, rmSync } from 'node:fs';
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
let record;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-browser-'));
  bin = join(sandbox, 'bin');
  record = join(sandbox, 'opened.jsonl');
  mkdirSync(bin);
  // Records its argument vector, one JSON line per start, the way a test can read it back exactly.
  writeFileSync(
    join(bin, 'xdg-open'),
    `#!${process.execPath}\nrequire('fs').appendFileSync(${JSON.stringify(record)}, JSON.stringify(process.argv.slice(2)) + '\\n');\n`,
    { mode: 0o755 },
  );
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

function openInBrowser(url, path = `${bin}:/usr/bin:/bin`) {
  rmSync(record, { force: true });
  const result = spawnSync(hubInvoke, ['open_in_browser', JSON.stringify({ url })], {
    encoding: 'utf8',
    env: { PATH: path, HOME: sandbox },
  });
  return { status: result.status, stdout: result.stdout.trim(), stderr: result.stderr.trim() };
}

async function opened() {
  for (let i = 0; i < 100 && !existsSync(record); i += 1) await new Promise((wait) => setTimeout(wait, 50));
  return readFileSync(record, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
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
    test(JSON.stringify(url), () => {
      assert.deepEqual(openInBrowser(url), { status: 1, stdout: '', stderr: error });
      assert.equal(existsSync(record), false);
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
        assert.equal(existsSync(record), false);
      } else {
        assert.deepEqual(openInBrowser(url), { status: 0, stdout: 'null', stderr: '' });
        assert.deepEqual(await opened(), [[handed]]);
      }
    });
  }
});
