// The command bridge as the page reaches it through UlvanorHost: program commands, the capability check
// on the shell's own commands, window state, events, and a page API that page scripts cannot replace.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openHub } from './hub.js';
import { waitFor } from './webdriver.js';
import { windowManagerRunning } from './x11.js';

describe('the bridge from the page', { timeout: 180_000 }, () => {
  let hub;
  const page = (expression, args) => hub.session.evaluate(expression, args);

  before(async () => {
    hub = await openHub();
  });
  after(() => hub?.close());

  test('answers installed_apps with the installed suite applications', async () => {
    assert.deepEqual(await page("UlvanorHost.invoke('installed_apps')"), [
      { slug: 'tabix', name: 'UlvanorTabix', description: 'Spreadsheets', installed: true },
    ]);
  });

  describe('rejects, with the bridge error text as a plain string,', () => {
    const cases = [
      { command: 'Installed_apps', error: 'Command Installed_apps not found' },
      { command: 'plugin:updater|check', error: 'Command plugin:updater|check not allowed by ACL' },
      { command: 'plugin:window|set_title', error: 'Command plugin:window|set_title not allowed by ACL' },
      {
        command: 'plugin:window|start_resize_dragging',
        args: { value: 'Up' },
        error: /^invalid args `value` for command `plugin:window\|start_resize_dragging`: unknown edge "Up"/,
      },
      {
        command: 'plugin:event|listen',
        args: { event: 'no spaces', handler: 1 },
        error: /^invalid args `event` for command `plugin:event\|listen`/,
      },
    ];
    for (const { command, args = {}, error } of cases) {
      test(command, async () => {
        const outcome = await page('UlvanorHost.invoke(args[0], args[1])', [command, args]);
        assert.equal(typeof outcome.rejected, 'string');
        if (error instanceof RegExp) assert.match(outcome.rejected, error);
        else assert.equal(outcome.rejected, error);
      });
    }
  });

  // The page's JSON.stringify gives up somewhere past 40,000 levels; 20,000 is deep enough to need the limit.
  describe('refuses a call past the bridge limits, and the window lives on:', () => {
    const cases = [
      {
        name: 'a setting nested 20,000 deep',
        make: "let value = 0; for (let i = 0; i < 20000; i += 1) value = [value]; return ['set_setting', { key: 'ui.deep', value }];",
        error: 'The request is nested too deeply.',
      },
      {
        name: 'an event payload nested 20,000 deep',
        make: "let payload = {}; for (let i = 0; i < 20000; i += 1) payload = { p: payload }; return ['plugin:event|emit', { event: 'test:deep', payload }];",
        error: 'The request is nested too deeply.',
      },
      {
        name: 'a 5 MB setting',
        make: "return ['set_setting', { key: 'ui.large', value: 'x'.repeat(5 * 1024 * 1024) }];",
        error: 'The request is too large.',
      },
    ];
    for (const { name, make, error } of cases) {
      test(name, async () => {
        const outcome = await page(`UlvanorHost.invoke(...(() => { ${make} })())`);
        assert.equal(outcome.rejected, error);
        assert.equal((await page("UlvanorHost.invoke('installed_apps')")).length, 1);
      });
    }
  });

  describe('window state', () => {
    test('is not maximised at first', async () => {
      assert.equal(await page('UlvanorHost.window.isMaximized()'), false);
    });

    test('toggleMaximize maximises the window and restores it', async (t) => {
      if (!(await windowManagerRunning())) return t.skip('needs a window manager to maximise');
      const maximized = () => page('UlvanorHost.window.isMaximized()');
      assert.equal(await page('UlvanorHost.window.toggleMaximize()'), null);
      await waitFor(maximized, { what: 'the window to be maximised' });
      await page('UlvanorHost.window.toggleMaximize()');
      await waitFor(async () => !(await maximized()), { what: 'the window to be restored' });
    });

    test('setBackgroundColor takes 0-255 channels and refuses others', async () => {
      assert.equal(await page('UlvanorHost.window.setBackgroundColor(12, 34, 56, 255)'), null);
      const outcome = await page('UlvanorHost.window.setBackgroundColor(256, 0, 0, 255)');
      assert.match(outcome.rejected, /^invalid args `color`/);
    });
  });

  describe('events', () => {
    // Listens to `event` in the page; the payloads received collect in window.__received[event].
    const listen = (event) => page(`UlvanorHost.event.listen(args[0], (received) => {
      window.__received ??= {};
      (window.__received[args[0]] ??= []).push(received.payload);
    }).then((unlisten) => { (window.__unlisten ??= {})[args[0]] = unlisten; return null; })`, [event]);
    const received = (event) => hub.session.executeSync('return (window.__received ?? {})[arguments[0]] ?? []', [event]);

    test('emit reaches the page listeners of that event only', async () => {
      await listen('test:first');
      await listen('test:second');
      await page("UlvanorHost.event.emit('test:first', { n: 1, text: 'caf\\u00e9 \\u2028' })");
      await waitFor(async () => (await received('test:first')).length === 1, { what: 'the event' });
      assert.deepEqual(await received('test:first'), [{ n: 1, text: 'caf\u00e9 \u2028' }]);
      assert.deepEqual(await received('test:second'), []);
    });

    test('emitTo reaches this window by its label and no other', async () => {
      await listen('test:targeted');
      await page("UlvanorHost.event.emitTo('elsewhere', 'test:targeted', 'lost')");
      await page("UlvanorHost.event.emitTo('main', 'test:targeted', 'found')");
      await waitFor(async () => (await received('test:targeted')).length > 0, { what: 'the event' });
      assert.deepEqual(await received('test:targeted'), ['found']);
    });

    test('after unlisten the callback gets nothing more', async () => {
      await listen('test:once');
      await page("UlvanorHost.event.emit('test:once', 1)");
      await waitFor(async () => (await received('test:once')).length === 1, { what: 'the first event' });
      await page("window.__unlisten['test:once']()");
      await page("UlvanorHost.event.emit('test:once', 2)");
      // A later event on another name arrives after the unlistened one would have.
      await listen('test:marker');
      await page("UlvanorHost.event.emit('test:marker', 'done')");
      await waitFor(async () => (await received('test:marker')).length === 1, { what: 'the marker event' });
      assert.deepEqual(await received('test:once'), [1]);
    });
  });

  // A frame of the page's own origin reaches the raw channel of its own window, beside UlvanorHost. The
  // policy lets no frame load anything, but a script can still make an empty one and use its channel.
  describe('refuses a post from a frame other than the top one', () => {
    const frames = [
      { name: 'an empty frame', attributes: {} },
      { name: 'about:blank', attributes: { src: 'about:blank' } },
      { name: 'a srcdoc frame', attributes: { srcdoc: '<p>framed</p>' } },
      { name: 'the page itself, which does not load', attributes: { src: './index.html' } },
      { name: 'the page origin, which does not load', attributes: { src: 'ulvanor://localhost/' } },
    ];
    const listen = (event) => page(`UlvanorHost.event.listen(args[0], (received) => {
      (window.__frameTest ??= []).push(received.payload);
    }).then(() => null)`, [event]);

    before(() => listen('test:frames'));

    for (const { name, attributes } of frames) {
      test(name, async () => {
        const outcome = await page(`new Promise((resolve, reject) => {
          const frame = document.createElement('iframe');
          Object.assign(frame, args[0]);
          let posted = false;
          const post = () => {
            if (posted) return;
            posted = true;
            const framed = frame.contentWindow;
            const message = JSON.stringify({ command: 'plugin:event|emit', args: { event: 'test:frames', payload: args[1] } });
            framed.webkit.messageHandlers.ulvanor.postMessage(message)
              .then((answer) => resolve({ location: String(framed.location.href), answer: JSON.parse(answer) }), reject);
          };
          frame.addEventListener('load', post);
          document.body.append(frame);
          setTimeout(post, 3000);
        })`, [attributes, name]);
        assert.deepEqual(outcome, {
          location: 'about:blank',
          answer: { ok: false, error: "the bridge answers the page's top frame only" },
        });
      });
    }

    test('and runs none of their commands', async () => {
      // Events reach the page in the order they were emitted: the frames' would come before this one.
      await page("UlvanorHost.event.emit('test:frames', 'from the top frame')");
      const received = () => hub.session.executeSync('return window.__frameTest ?? []');
      await waitFor(async () => (await received()).length > 0, { what: 'the top frame\'s event' });
      assert.deepEqual(await received(), ['from the top frame']);
    });
  });

  test('UlvanorHost cannot be replaced or changed by a page script', async () => {
    // Strict mode, as page modules run: a refused change throws instead of passing silently.
    const attempts = await hub.session.executeSync(`'use strict';
      const original = window.UlvanorHost;
      const functions = [original.invoke, original.window.close, original.event.emit];
      const outcomes = [];
      const attempt = (name, change) => {
        try { change(); outcomes.push(name + ': no error'); } catch (error) { outcomes.push(name + ': ' + error.name); }
      };
      attempt('assign global', () => { window.UlvanorHost = { invoke: () => 'forged' }; });
      attempt('delete global', () => { delete window.UlvanorHost; });
      attempt('replace invoke', () => { UlvanorHost.invoke = () => 'forged'; });
      attempt('replace window.close', () => { UlvanorHost.window.close = () => 'forged'; });
      attempt('replace event.emit', () => { UlvanorHost.event.emit = () => 'forged'; });
      attempt('reach the raw channel', () => { window.webkit.messageHandlers.ulvanor.postMessage('{}'); });
      const now = window.UlvanorHost;
      const unchanged = now === original && [now.invoke, now.window.close, now.event.emit].every((f, i) => f === functions[i]);
      return { unchanged, outcomes };`);
    assert.equal(attempts.unchanged, true);
    for (const outcome of attempts.outcomes) assert.match(outcome, /: TypeError$/);
    assert.equal((await page("UlvanorHost.invoke('installed_apps')")).length, 1);
  });
});
