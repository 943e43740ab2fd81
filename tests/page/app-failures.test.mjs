// The Hub page when commands fail, when refreshes overlap, and over time: toasts, re-reads after failed
// actions, refresh flags that keep requests from stacking, and the background refresh timer.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { callsOf, fixture, openHub, settle, workingAnswers } from './app-host.mjs';

const rowIds = (page) => page.$$eval('#recentTable .recent-row', (rows) => rows.map((row) => row.dataset.recent));
const cardNames = (page) => page.locator('#appCards article strong').allTextContents();
const callCount = async (page, command) => (await callsOf(page, command)).length;
const toastText = (page) => page.textContent('#toast');
const focusWindow = (page) => page.evaluate(() => window.dispatchEvent(new Event('focus')));

// Lets answered commands reach the page without waiting on timers, which a paused clock holds back.
const flushPromises = (page) => page.evaluate(async () => {
  for (let turn = 0; turn < 20; turn += 1) await null;
});

// Headless pages are always visible; a test that needs a hidden page stands in its own visibility.
function setVisibility(page, visibility) {
  return page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visibility);
}

describe('the Hub page under failure and over time', { timeout: 240_000 }, () => {
  const chromium = useChromium();
  const data = fixture();
  const without = (...ids) => data.recents.filter((item) => !ids.includes(item.id));

  test('a failed launch shows its text and refreshes the applications and documents together', async () => {
    const page = await openHub(chromium.browser, chromium.server, {
      answers: workingAnswers({
        launch_app: { error: 'Ulvanor could not start Tabix' },
        installed_apps: [{ value: data.apps }, { value: data.apps.slice(0, 1) }, { error: 'The app folder cannot be read' }],
        recent_documents: [{ value: data.recents }, { value: without('r1', 'r2') }],
      }),
    });
    try {
      await page.click('#appCards [data-launch="tabix"]:not(.new-button)');
      await page.waitForFunction(() => document.querySelectorAll('#appCards article').length === 1);
      assert.equal(await toastText(page), 'Ulvanor could not start Tabix');
      assert.deepEqual(await cardNames(page), ['Ivra']);
      assert.deepEqual(await rowIds(page), ['r3', 'r4']);

      // A refresh whose reads fail says so and keeps both lists.
      await focusWindow(page);
      await page.waitForFunction(() => document.getElementById('toast').textContent === 'The app folder cannot be read');
      assert.deepEqual(await cardNames(page), ['Ivra']);
      assert.deepEqual(await rowIds(page), ['r3', 'r4']);
    } finally {
      await page.context().close();
    }
  });

  test('a failed reopen shows its text and re-reads the documents, keeping the old list when that fails too', async () => {
    const page = await openHub(chromium.browser, chromium.server, {
      answers: workingAnswers({
        launch_recent: { error: 'That recent document is no longer available' },
        recent_documents: [{ value: data.recents }, { value: without('r3') }, { error: 'The recent folder cannot be read' }],
      }),
    });
    try {
      await page.click('.recent-row[data-recent="r3"]');
      await page.waitForFunction(() => !document.querySelector('[data-recent="r3"]'));
      assert.equal(await toastText(page), 'That recent document is no longer available');
      assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r4']);
      assert.equal(await callCount(page, 'installed_apps'), 1, 'only the documents are read again');

      await page.evaluate(() => document.getElementById('toast').replaceChildren());
      await page.click('.recent-row[data-recent="r4"] .row-more');
      await page.waitForFunction(() => document.getElementById('toast').textContent !== '');
      await settle(page);
      assert.equal(await callCount(page, 'recent_documents'), 3);
      assert.equal(await toastText(page), 'That recent document is no longer available');
      assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r4']);
    } finally {
      await page.context().close();
    }
  });

  test('forgetting: a failure changes nothing, a success re-reads the list', async () => {
    const page = await openHub(chromium.browser, chromium.server, {
      answers: workingAnswers({
        forget_recent: [{ error: 'Ulvanor has no state directory for recent files' }, { value: null }],
        recent_documents: [{ value: data.recents }, { value: without('r1') }, { error: 'The recent folder cannot be read' }],
      }),
    });
    try {
      await page.click('[data-forget="r1"]');
      await settle(page);
      assert.equal(await toastText(page), 'Ulvanor has no state directory for recent files');
      assert.equal(await callCount(page, 'recent_documents'), 1, 'no re-read after a failed forget');
      assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4']);

      await page.click('[data-forget="r1"]');
      await page.waitForFunction(() => !document.querySelector('[data-recent="r1"]'));
      assert.equal(await toastText(page), 'Removed from recent documents.');
      assert.deepEqual(await rowIds(page), ['r2', 'r3', 'r4']);

      // Forgotten, but the list cannot be read afterwards: the failure is shown and the table stays.
      await page.click('[data-forget="r2"]');
      await page.waitForFunction(() => document.getElementById('toast').textContent === 'The recent folder cannot be read');
      assert.deepEqual(await rowIds(page), ['r2', 'r3', 'r4']);
      assert.deepEqual(await callsOf(page, 'forget_recent'), [{ id: 'r1' }, { id: 'r1' }, { id: 'r2' }]);
    } finally {
      await page.context().close();
    }
  });

  test('a failed local user ends start-up with a toast, and the refresh triggers still run', async () => {
    const page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers({ local_user: { error: 'No local user' } }) }, { waitForRender: false });
    try {
      await page.waitForFunction(() => document.getElementById('toast').textContent !== '');
      assert.equal(await toastText(page), 'No local user');
      assert.equal(await callCount(page, 'installed_apps'), 0);
      await focusWindow(page);
      await page.waitForSelector('#appCards article');
      assert.deepEqual(await cardNames(page), ['Ivra', 'Tabix', 'Zeta']);
    } finally {
      await page.context().close();
    }
  });

  test('local refreshes never stack: focus, visibility and the timer wait for the one in flight', async () => {
    const page = await openHub(chromium.browser, chromium.server, {
      answers: workingAnswers({ installed_apps: [{ value: data.apps }, { hold: true }, { value: data.apps.slice(0, 1) }] }),
    });
    try {
      await focusWindow(page);
      await focusWindow(page);
      await setVisibility(page, 'visible');
      await settle(page);
      assert.equal(await callCount(page, 'installed_apps'), 2);
      assert.equal(await callCount(page, 'recent_documents'), 2);

      // The two reads are applied together: nothing changes until the slower one answers.
      assert.deepEqual(await cardNames(page), ['Ivra', 'Tabix', 'Zeta']);
      await page.evaluate(() => window.hostScript.release('installed_apps', { value: [{ slug: 'qd', name: 'QD', description: 'Notes', installed: true }] }));
      await page.waitForFunction(() => document.querySelectorAll('#appCards article').length === 1);
      assert.deepEqual(await cardNames(page), ['QD']);

      await focusWindow(page);
      await page.waitForFunction(() => document.querySelector('#appCards article strong').textContent === 'Ivra');
      assert.equal(await callCount(page, 'installed_apps'), 3);
    } finally {
      await page.context().close();
    }
  });

  describe('with a controlled clock', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, {
        answers: workingAnswers({ open_in_browser: { error: 'Could not open the browser: no handler' } }),
      });
      // The refresh timer starts with the page, so the clock goes in first and the page starts again.
      await page.clock.install();
      await page.reload();
      await page.waitForSelector('#appCards article');
      await page.clock.pauseAt(Date.now() + 60_000);
    });
    after(() => page.context().close());

    const showing = () => page.evaluate(() => document.getElementById('toast').classList.contains('show'));

    test('a second toast replaces the first and stays 2.8 seconds from its own start', async () => {
      await page.evaluate(() => document.querySelector('.nav-link[data-action="templates"]').click());
      assert.equal(await showing(), true);
      await page.clock.runFor(2_000);
      await page.evaluate(() => document.querySelector('[data-action="website"]').click());
      await flushPromises(page);
      assert.equal(await toastText(page), 'Could not open the browser: no handler');
      await page.clock.runFor(2_799);
      assert.equal(await showing(), true, 'the first toast\'s time does not hide the second');
      await page.clock.runFor(1);
      assert.equal(await showing(), false);
      assert.equal(await toastText(page), 'Could not open the browser: no handler');
    });

    test('the documents are refreshed every 15 seconds, only while the page is visible', async () => {
      const before = await callCount(page, 'installed_apps');
      await page.clock.runFor(15_000);
      await flushPromises(page);
      assert.equal(await callCount(page, 'installed_apps'), before + 1);

      await setVisibility(page, 'hidden');
      await page.clock.runFor(45_000);
      assert.equal(await callCount(page, 'installed_apps'), before + 1, 'no refresh while hidden');

      await setVisibility(page, 'visible');
      await flushPromises(page);
      assert.equal(await callCount(page, 'installed_apps'), before + 2, 'becoming visible refreshes at once');
    });
  });
});
