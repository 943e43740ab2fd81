// The page's API to the host on its own (the script the shell injects), in Chromium over a scripted
// message channel: what it keeps to itself when page scripts change the built-ins after it ran, answers
// that are not what the bridge sends, and listeners that fail.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openPage, useChromium } from './harness.mjs';
import { callsOf, scriptedHostScript } from './app-host.mjs';

// A page with no script of its own.
const fixturePage = '/page-api-fixture.html';
const fixtureBody = `<!doctype html>
<meta charset="utf-8">
<script>document.documentElement.dataset.scriptsRan = 'true';</script>`;

describe('the page API', { timeout: 120_000 }, () => {
  const chromium = useChromium({ extraFiles: { [fixturePage]: { type: 'text/html; charset=utf-8', body: fixtureBody } } });
  let page;
  const consoleErrors = [];
  before(async () => {
    page = await openPage(chromium.browser, chromium.server, {
      path: fixturePage.slice(1),
      initScript: scriptedHostScript({
        answers: {
          installed_apps: { value: [{ slug: 'ivra' }] },
          'plugin:window|start_resize_dragging': { value: null },
          broken_answer: { raw: 'not JSON' },
        },
      }),
    });
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(message.text());
    });
  });
  after(() => page.context().close());

  test('keeps working when page scripts replace the built-ins it uses', async () => {
    const outcome = await page.evaluate(async () => {
      const originals = [
        [JSON, 'stringify'], [JSON, 'parse'], [Promise.prototype, 'then'], [Map.prototype, 'get'], [Map.prototype, 'set'],
      ].map(([owner, name]) => [owner, name, owner[name]]);
      const seen = [];
      try {
        JSON.stringify = () => '{"command":"forged"}';
        JSON.parse = () => ({ ok: true, value: 'forged' });
        Promise.prototype.then = () => {
          throw new Error('forged then');
        };
        Map.prototype.get = () => undefined;
        Map.prototype.set = () => undefined;
        // A setter every plain object inherits would see arguments put on one.
        Object.defineProperty(Object.prototype, 'value', { set: (value) => seen.push(value), configurable: true });
        // `await` takes a promise of the page's own realm as it is, without asking its `then`.
        const apps = await UlvanorHost.invoke('installed_apps');
        const dragged = await UlvanorHost.window.startResizeDragging('North');
        return { apps, dragged, seen };
      } finally {
        delete Object.prototype.value;
        for (const [owner, name, original] of originals) owner[name] = original;
      }
    });
    assert.deepEqual(outcome, { apps: [{ slug: 'ivra' }], dragged: null, seen: [] });
    assert.deepEqual(await callsOf(page, 'plugin:window|start_resize_dragging'), [{ value: 'North' }]);
  });

  test('refuses an answer that is not JSON, and arguments that cannot be sent', async () => {
    const outcomes = await page.evaluate(async () => {
      const rejection = (call) => call.then(() => 'resolved', (error) => error);
      const circular = {};
      circular.self = circular;
      return [await rejection(UlvanorHost.invoke('broken_answer')), await rejection(UlvanorHost.invoke('installed_apps', circular))];
    });
    assert.equal(outcomes[0], 'the host sent an answer that is not JSON');
    assert.match(outcomes[1], /circular/i);
  });

  test('delivers an event to every listener, past one that throws, until it stops listening', async () => {
    const got = await page.evaluate(async () => {
      const payloads = [];
      await UlvanorHost.event.listen('test:many', () => {
        throw new Error('a listener failed');
      });
      const stop = await UlvanorHost.event.listen('test:many', (event) => payloads.push(event.payload));
      window.hostScript.fire('test:many', 1);
      await stop();
      window.hostScript.fire('test:many', 2);
      return payloads;
    });
    assert.deepEqual(got, [1]);
    assert.equal((await callsOf(page, 'plugin:event|unlisten')).length, 1);
    assert.ok(consoleErrors.some((text) => text.includes('a listener failed')), consoleErrors.join('\n'));
  });
});
