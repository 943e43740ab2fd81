// The page inside the real window: its own scripts run, the bridge answers it, its content-security
// policy holds, and the "ulvanor" scheme serves the embedded files.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { buildDir, openHub, pageDir, renderedTexts } from './hub.js';
import { waitFor } from './webdriver.js';
import { visibleWindowsOf } from './x11.js';

// The page's scripts name the suite's web site so; the build writes its own site in as it packs them.
const SITE_PLACEHOLDER = '@ULVANOR_SITE@';
const ONE_PIXEL_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

// The suite's site the build was configured with (it is part of the policy).
async function configuredSite() {
  const site = /^ULVANOR_SITE:STRING=(.*)$/m.exec(await readFile(path.join(buildDir, 'CMakeCache.txt'), 'utf8'))?.[1];
  if (!site) throw new Error(`the build in ${buildDir} names no ULVANOR_SITE`);
  return site;
}

// A file of the page as the build packs it: scripts with the site written in.
async function packedFile(file) {
  const text = await readFile(path.join(pageDir, file), 'utf8');
  return file.endsWith('.js') ? text.replaceAll(SITE_PLACEHOLDER, await configuredSite()) : text;
}

function configuredPolicy(site) {
  return [
    "default-src 'self'",
    "script-src 'self'",
    "style-src 'self' 'unsafe-inline'",
    "img-src 'self' data:",
    `connect-src 'self' ulvanor-ipc: ulvanor-ipc://localhost ${site}`,
    "frame-src 'none'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ];
}

// "'sha256-<base64>'" of every .js file under src/, as the page's files are packed: with the site written in.
async function pageScriptHashes() {
  const files = (await readdir(pageDir, { recursive: true })).filter((file) => file.endsWith('.js'));
  return Promise.all(
    files.map(async (file) => `'sha256-${createHash('sha256').update(await packedFile(file)).digest('base64')}'`),
  );
}

const directives = (policy) => policy.split(';').map((directive) => directive.trim()).filter(Boolean);

describe('the page', { timeout: 180_000 }, () => {
  let hub;

  before(async () => {
    hub = await openHub();
  });
  after(() => hub?.close());

  test('runs its own scripts', async () => {
    assert.equal(await hub.session.executeSync('return document.documentElement.dataset.scriptsRan'), 'true');
  });

  test('lists UlvanorTabix, the one installed application, through the bridge', async () => {
    const names = await waitFor(async () => {
      const found = await renderedTexts(hub.session, '#appCards .app-card strong');
      return found.length > 0 ? found : null;
    }, { what: 'the application list' });
    assert.deepEqual(names, ['UlvanorTabix']);
  });

  describe('content-security policy', () => {
    let violation;

    before(async () => {
      violation = await hub.session.evaluate(`new Promise((resolve) => {
        document.addEventListener('securitypolicyviolation', (event) => resolve({
          directive: event.effectiveDirective,
          policy: event.originalPolicy,
          ran: document.documentElement.dataset.inlineRan ?? null,
        }), { once: true });
        const script = document.createElement('script');
        script.textContent = "document.documentElement.dataset.inlineRan = 'yes'";
        document.body.append(script);
      })`);
    });

    test('keeps an inline script inserted into the document from running', async () => {
      assert.equal(violation.directive, 'script-src-elem');
      assert.equal(violation.ran, null);
      assert.equal(await hub.session.executeSync('return document.documentElement.dataset.inlineRan ?? null'), null);
    });

    test('is the configured policy, with a hash per page script and a nonce added to script-src', async () => {
      const site = await configuredSite();
      const expected = configuredPolicy(site);
      const actual = directives(violation.policy);
      const scriptSrc = actual.find((directive) => directive.startsWith('script-src '));
      assert.deepEqual(actual.filter((directive) => directive !== scriptSrc), expected.filter((d) => !d.startsWith('script-src ')));

      const [, self, ...sources] = scriptSrc.split(/\s+/);
      assert.equal(self, "'self'");
      const hashes = sources.filter((source) => source.startsWith("'sha256-"));
      const nonces = sources.filter((source) => source.startsWith("'nonce-"));
      assert.deepEqual(hashes.toSorted(), (await pageScriptHashes()).toSorted());
      assert.ok(nonces.length >= 1, `no nonce in ${scriptSrc}`);
      assert.equal(hashes.length + nonces.length, sources.length, `unexpected sources in ${scriptSrc}`);
    });

    test('gives every HTML response nonces of its own', async () => {
      const nonces = await hub.session.evaluate(`Promise.all([1, 2].map(() => fetch('./index.html')
        .then((response) => response.headers.get('content-security-policy').match(/'nonce-[^']+'/g))))`);
      assert.equal(nonces.length, 2);
      assert.ok(nonces[0].length >= 1);
      assert.notDeepEqual(nonces[0], nonces[1]);
    });

    test('lets images load from data: addresses but not from another origin', async () => {
      const load = (source) => hub.session.evaluate(`new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve('loaded');
        image.onerror = () => resolve('failed');
        image.src = args[0];
      })`, [source]);
      assert.equal(await load(ONE_PIXEL_PNG), 'loaded');

      const blocked = hub.session.evaluate(`new Promise((resolve) => {
        document.addEventListener('securitypolicyviolation', (event) => resolve(event.effectiveDirective), { once: true });
      })`);
      assert.equal(await load(`${await configuredSite()}/logo.png`), 'failed');
      assert.equal(await blocked, 'img-src');
    });
  });

  describe('the ulvanor scheme', () => {
    const cases = [
      { request: './shell/formats.js', file: 'shell/formats.js', type: /^text\/javascript/ },
      { request: './no/such/script.js', file: 'index.html', type: /^text\/html/ },
    ];
    for (const { request, file, type } of cases) {
      test(`answers ${request} with the bytes of src/${file}`, async () => {
        const response = await hub.session.evaluate(`fetch(args[0]).then(async (response) => ({
          status: response.status,
          type: response.headers.get('content-type'),
          body: await response.text(),
        }))`, [request]);
        assert.equal(response.status, 200);
        assert.match(response.type, type);
        assert.equal(response.body, await packedFile(file));
      });
    }

    // A file the page names but the assets lack is answered with index.html: the script then fails with
    // a syntax error and the stylesheet is refused, while the page itself goes on working.
    test('answers every script and stylesheet the page names with that file', async () => {
      const named = await hub.session.executeSync(`return Array.from(
        document.querySelectorAll('script[src], link[rel="stylesheet"]'),
        (element) => element.getAttribute(element.localName === 'script' ? 'src' : 'href'))`);
      const wrong = [];
      for (const request of named) {
        const served = await hub.session.evaluate(`fetch(args[0]).then(async (response) => ({
          type: response.headers.get('content-type'),
          body: await response.text(),
        }))`, [request]);
        const type = request.endsWith('.css') ? /^text\/css/ : /^text\/javascript/;
        const file = await packedFile(request).catch(() => null);
        if (file === null) wrong.push(`${request}: not in src/`);
        else if (served.body !== file) wrong.push(`${request}: answered with other bytes`);
        else if (!type.test(served.type)) wrong.push(`${request}: served as ${served.type}`);
      }
      assert.deepEqual(wrong, []);
    });
  });

  // Last: a navigation the lock failed to stop would take the page away.
  describe('navigation', () => {
    // Who stops each: the window drops it and says so in its debug log (G_MESSAGES_DEBUG, set for every test
    // window); a local file WebKit itself refuses to a page of another scheme, before asking the window.
    const elsewhere = [
      { target: 'https://ulvanor.example/', refusedBy: 'window' },
      { target: 'file:///etc/hostname', refusedBy: 'WebKit' },
      { target: 'data:text/html,<p>elsewhere</p>', refusedBy: 'window' },
      { target: 'about:blank', refusedBy: 'window' },
      { target: 'ulvanor://other/index.html', refusedBy: 'window' },
    ];
    // Each way ends after a timer that comes after the navigation the page scheduled, so the page's own
    // checks have run by then; the window's answer comes later, and the test waits for it in the log.
    const ways = {
      'by address': `location.href = arguments[0];
        setTimeout(arguments[1], 0);`,
      'by link': `const link = Object.assign(document.createElement('a'), { href: arguments[0] });
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(arguments[1], 0);`,
    };

    test('never leaves ulvanor://localhost/, whether by address or by link', async () => {
      const refusals = [];
      const stopListening = hub.driver.onLine((line) => {
        if (/ulvanor-hub-DEBUG: .*refused a navigation to /.test(line)) refusals.push(line);
      });
      try {
        await hub.session.executeSync('window.__stillHere = true');
        for (const { target, refusedBy } of elsewhere) {
          for (const [way, script] of Object.entries(ways)) {
            const attempt = `${target} ${way}`;
            const before = refusals.length;
            await hub.session.executeAsync(script, [target]);
            if (refusedBy === 'window') await waitFor(() => refusals.length > before, { what: `the refusal of ${attempt}` });
            assert.equal(await hub.session.url(), 'ulvanor://localhost/index.html', attempt);
            assert.equal(await hub.session.executeSync('return window.__stillHere ?? false'), true, attempt);
          }
        }
      } finally {
        stopListening();
      }
    });

    test('opens no new window', async () => {
      const opened = await hub.session.executeSync(
        "return [window.open('ulvanor://localhost/index.html'), window.open('https://ulvanor.example/')].map((w) => w === null)",
      );
      assert.deepEqual(opened, [true, true]);
      assert.equal((await visibleWindowsOf(hub.pid)).length, 1);
    });

    test('moves within its own origin', async () => {
      await hub.session.executeSync("location.href = './index.html?moved'");
      await waitFor(async () => (await hub.session.url()) === 'ulvanor://localhost/index.html?moved', {
        what: 'the navigation',
      });
    });
  });
});
