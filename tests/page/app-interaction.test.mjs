// How the Hub page answers clicks, keys and typing: search, stars, views, and which command each control
// sends.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { configuredSite } from './build.mjs';
import { callsOf, openHub, settle, texts, workingAnswers } from './app-host.mjs';

const site = configuredSite();

const rowIds = (page) => page.$$eval('#recentTable .recent-row', (rows) => rows.map((row) => row.dataset.recent));
const cardNames = (page) => texts(page, '#appCards article strong');
const starsOn = (page) => page.$$eval('#recentTable .star.on', (stars) => stars.map((star) => star.dataset.star));
const storedStars = (page) => page.evaluate(() => localStorage.getItem('ulvanor.hub.starred'));
const activeViews = (page) => page.$$eval('.nav-link.active', (links) => links.map((link) => link.dataset.action));
const clearCalls = (page) => page.evaluate(() => {
  window.hostScript.calls.length = 0;
});

describe('the Hub page answers', { timeout: 180_000 }, () => {
  const chromium = useChromium();

  describe('search, stars and views', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers() });
    });
    after(() => page.context().close());

    test('typing in the search field narrows cards and documents at once, never the sidebar', async () => {
      await page.fill('#search', ' TAB ');
      assert.deepEqual(await cardNames(page), ['Tabix']);
      assert.deepEqual(await rowIds(page), ['r1', 'r2']);
      assert.equal(await page.locator('#appNav > button').count(), 3);

      await page.fill('#search', 'nothing like this');
      assert.equal(await page.textContent('#appCards .empty-recents strong'), 'No matching apps');
      assert.equal(await page.textContent('#appCards .empty-recents span'), 'Try another search.');
      assert.equal(await page.textContent('#recentTable .empty-recents strong'), 'No matching documents');

      await page.fill('#search', '');
      assert.deepEqual(await cardNames(page), ['Ivra', 'Tabix', 'Zeta']);
      assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4']);
    });

    test('a star marks every document with the same application and file name, and is kept in storage', async () => {
      await clearCalls(page);
      await page.click('[data-star="r1"]');
      assert.deepEqual(await starsOn(page), ['r1', 'r2']);
      assert.equal(await page.textContent('[data-star="r2"]'), '★');
      assert.equal(await page.getAttribute('[data-star="r2"]', 'aria-label'), 'Remove from starred');
      assert.equal(await storedStars(page), '["tabix:Budget.uvtb"]');

      await page.click('[data-star="r3"]');
      assert.equal(await storedStars(page), '["tabix:Budget.uvtb","ivra:Letter.uvir"]');
      await page.click('[data-star="r2"]');
      assert.deepEqual(await starsOn(page), ['r3']);
      assert.equal(await storedStars(page), '["ivra:Letter.uvir"]');
      await settle(page);
      assert.deepEqual(await callsOf(page, 'launch_recent'), []);
    });

    test('the views: starred narrows the table, recent only highlights, home clears the search', async () => {
      await page.fill('#search', 'budget');
      await page.click('.nav-link[data-action="starred"]');
      assert.deepEqual(await activeViews(page), ['starred']);
      // Nothing that matches is starred: the starred view says so even while a query is set.
      assert.equal(await page.textContent('#recentTable .empty-recents strong'), 'Nothing starred yet');
      assert.equal(await page.textContent('#recentTable .empty-recents span'), 'Use the star beside a recent document to keep it here.');

      await page.fill('#search', '');
      assert.deepEqual(await rowIds(page), ['r3']);
      assert.deepEqual(await cardNames(page), ['Ivra', 'Tabix', 'Zeta'], 'the view never narrows the applications');

      await page.fill('#search', 'budget');
      await page.click('[data-action="recent"]:not(.nav-link)');
      assert.deepEqual(await activeViews(page), ['recent']);
      assert.deepEqual(await rowIds(page), ['r1', 'r2']);

      const leaveForHome = [
        ['View all apps', '[data-action="apps"]'],
        ['the brand', '.brand'],
        ['the Home link', '.nav-link[data-action="home"]'],
      ];
      for (const [name, control] of leaveForHome) {
        await page.click('.nav-link[data-action="starred"]');
        await page.fill('#search', 'budget');
        await page.click(control);
        assert.deepEqual(await activeViews(page), ['home'], name);
        assert.equal(await page.inputValue('#search'), '', name);
        assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4'], name);
      }
    });
  });

  describe('clicks', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers() });
    });
    after(() => page.context().close());

    const cases = [
      { name: 'anywhere on a row opens its document', click: '.recent-row[data-recent="r3"] .recent-time', calls: { launch_recent: [{ id: 'r3' }] } },
      { name: "the row's open button opens it once", click: '.recent-row[data-recent="r3"] .row-more', calls: { launch_recent: [{ id: 'r3' }] } },
      { name: 'the star never opens the row', click: '[data-star="r3"]', calls: { launch_recent: [] } },
      { name: 'forgetting never opens the row', click: '[data-forget="r3"]', calls: { launch_recent: [], forget_recent: [{ id: 'r3' }] } },
      { name: 'an installed card starts its application', click: '#appCards [data-launch="ivra"] strong', calls: { launch_app: [{ slug: 'ivra' }], open_in_browser: [] } },
      { name: '"+ New" starts it as well', click: '#appCards .new-button[data-launch="tabix"]', calls: { launch_app: [{ slug: 'tabix' }] } },
      { name: 'the sidebar starts an installed application', click: '#appNav [data-launch="ivra"] img', calls: { launch_app: [{ slug: 'ivra' }] } },
      {
        name: 'an application that is not installed leads to its download page',
        click: '#appCards .new-button[data-download="zeta"]',
        calls: { launch_app: [], open_in_browser: [{ url: `${site}/download/#zeta` }] },
      },
      { name: 'so does its sidebar entry', click: '#appNav [data-download="zeta"] span', calls: { launch_app: [], open_in_browser: [{ url: `${site}/download/#zeta` }] } },
      { name: 'the suite card opens the web site', click: '[data-action="website"]', calls: { open_in_browser: [{ url: `${site}/` }] } },
    ];
    for (const { name, click, calls } of cases) {
      test(name, async () => {
        await clearCalls(page);
        await page.click(click);
        await settle(page);
        for (const [command, expected] of Object.entries(calls)) {
          assert.deepEqual(await callsOf(page, command), expected, command);
        }
      });
    }

    test('templates are explained in a toast', async () => {
      await page.click('.nav-link[data-action="templates"]');
      assert.equal(await page.textContent('#toast'), 'Templates are available from the start page in each app.');
      assert.equal(await page.locator('#toast.show').count(), 1);
    });

    test('the account controls open the account dialog', async () => {
      for (const control of ['#profileButton', '#accountStateButton', '.nav-link[data-action="account"]', '[aria-label="Manage workspaces"]']) {
        await page.click(control);
        assert.equal(await page.evaluate(() => document.getElementById('accountDialog').open), true, control);
        await page.click('#accountDialog .dialog-close');
        assert.equal(await page.evaluate(() => document.getElementById('accountDialog').open), false, control);
      }
    });
  });

  describe('keys', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers() });
      await page.evaluate(() => {
        const field = document.createElement('input');
        field.id = 'elsewhere';
        document.body.append(field);
        window.keysPrevented = [];
        window.addEventListener('keydown', (event) => window.keysPrevented.push(event.defaultPrevented));
      });
    });
    after(() => page.context().close());

    const enterCases = [
      { name: 'Enter on a row opens its document once', focus: '.recent-row[data-recent="r3"]', launches: [{ id: 'r3' }] },
      { name: "Enter on the row's open button opens it once", focus: '.recent-row[data-recent="r3"] .row-more', launches: [{ id: 'r3' }] },
      { name: 'Enter on the star stars without opening', focus: '[data-star="r3"]', launches: [] },
    ];
    for (const { name, focus, launches } of enterCases) {
      test(name, async () => {
        await clearCalls(page);
        await page.focus(focus);
        await page.keyboard.press('Enter');
        await settle(page);
        assert.deepEqual(await callsOf(page, 'launch_recent'), launches);
      });
    }

    const searchKeys = [
      { keys: 'Control+k', reachesSearch: true },
      { keys: 'Control+Shift+K', reachesSearch: true },
      { keys: 'Meta+k', reachesSearch: true },
      { keys: 'k', reachesSearch: false },
      { keys: 'Control+j', reachesSearch: false },
    ];
    for (const { keys, reachesSearch } of searchKeys) {
      test(`${keys} from a text field ${reachesSearch ? 'moves to the search field' : 'stays where it is'}`, async () => {
        await page.fill('#elsewhere', '');
        await page.focus('#elsewhere');
        await page.evaluate(() => {
          window.keysPrevented = [];
        });
        await page.keyboard.press(keys);
        const focused = await page.evaluate(() => document.activeElement.id);
        assert.equal(focused, reachesSearch ? 'search' : 'elsewhere');
        if (reachesSearch) assert.equal(await page.evaluate(() => window.keysPrevented.at(-1)), true, 'the browser keeps its own action');
      });
    }
  });

  describe('stored stars that cannot be used', () => {
    const cases = [
      { name: 'text that is not JSON reads as no stars and is replaced', config: { storage: { 'ulvanor.hub.starred': 'oops' } }, afterStar: '["tabix:Budget.uvtb"]' },
      { name: 'JSON that is not a list reads as no stars', config: { storage: { 'ulvanor.hub.starred': '{"tabix:Budget.uvtb":true}' } }, afterStar: '["tabix:Budget.uvtb"]' },
      { name: 'storage that refuses every access shows no stars and keeps the page working', config: { storageFails: true }, afterStar: null },
    ];
    for (const { name, config, afterStar } of cases) {
      test(name, async () => {
        const page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers(), ...config });
        try {
          assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4']);
          assert.deepEqual(await starsOn(page), []);
          await page.click('[data-star="r1"]');
          await settle(page);
          assert.deepEqual(await callsOf(page, 'launch_recent'), []);
          if (afterStar === null) {
            assert.match(await page.textContent('#toast'), /^SecurityError: /);
            await page.click('.recent-row[data-recent="r3"] .row-more');
            await settle(page);
            assert.deepEqual(await callsOf(page, 'launch_recent'), [{ id: 'r3' }]);
          } else {
            assert.equal(await storedStars(page), afterStar);
            assert.deepEqual(await starsOn(page), ['r1', 'r2']);
          }
          assert.deepEqual(page.pageErrors, []);
        } finally {
          await page.context().close();
        }
      });
    }
  });
});
