// The recent list beyond drawing it: a row's menu, filtering by application, moving with the keyboard,
// starred documents older than the list, what a screen reader is told, and axe-core's view of the page.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { callsOf, fixture, openHub, settle, texts, workingAnswers } from './app-host.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The fixture's documents with the paths the native side gives when asked.
function withPaths(data = fixture()) {
  const folders = { r1: '/home/anna/Sheets', r2: '/home/anna/Old', r3: '/home/anna/Letters', r4: '/home/anna/Zeta' };
  return { ...data, recents: data.recents.map((item) => ({ ...item, path: `${folders[item.id]}/${item.name}` })) };
}

const answers = (extra = {}, data = withPaths()) =>
  workingAnswers({ open_recent_folder: { value: null }, starred_documents: { value: [] }, ...extra }, data);

const rowIds = (page) => page.$$eval('#recentTable .recent-row', (rows) => rows.map((row) => row.dataset.recent));
const focusedRow = (page) => page.evaluate(() => document.activeElement?.closest?.('.recent-row')?.dataset.recent ?? null);
const menuItems = (page) => texts(page, '.uv-context-menu [role="menuitem"]');
const choose = (page, label) => page.getByRole('menuitem', { name: label, exact: true }).click();
const status = (page) => page.textContent('#recentStatus');
const clearCalls = (page) => page.evaluate(() => {
  window.hostScript.calls.length = 0;
});

describe('the recent list', { timeout: 180_000 }, () => {
  const chromium = useChromium();

  describe("a row's menu", () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: answers() });
      await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    });
    after(() => page.context().close());

    test("opens on a right click with the row's actions; the name's tooltip is the path", async () => {
      assert.equal(await page.getAttribute('.recent-row[data-recent="r3"] .document-name', 'title'), '/home/anna/Letters/Letter.uvir');
      await page.click('.recent-row[data-recent="r3"] .recent-time', { button: 'right' });
      assert.deepEqual(await menuItems(page), ['Open', 'Open containing folder', 'Copy path', 'Star', 'Remove from recent documents']);
      assert.equal(await page.getAttribute('.uv-context-menu', 'aria-label'), 'Letter');
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('.uv-context-menu').count(), 0);
      assert.equal(await focusedRow(page), 'r3', 'focus goes back to the row');
    });

    const choices = [
      { item: 'Open', calls: { launch_recent: [{ id: 'r3' }] } },
      { item: 'Open containing folder', calls: { open_recent_folder: [{ id: 'r3' }], launch_recent: [] } },
      { item: 'Remove from recent documents', calls: { forget_recent: [{ id: 'r3' }] }, toast: 'Removed from recent documents.' },
    ];
    for (const { item, calls, toast } of choices) {
      test(`"${item}" sends its command for the row`, async () => {
        await clearCalls(page);
        await page.click('.recent-row[data-recent="r3"]', { button: 'right' });
        await choose(page, item);
        await settle(page);
        for (const [command, expected] of Object.entries(calls)) assert.deepEqual(await callsOf(page, command), expected, command);
        if (toast) assert.equal(await page.textContent('#toast'), toast);
      });
    }

    test('"Copy path" puts the listed path on the clipboard; "Star" and "Unstar" toggle the star', async () => {
      await page.click('.recent-row[data-recent="r1"]', { button: 'right' });
      await choose(page, 'Copy path');
      await settle(page);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '/home/anna/Sheets/Budget.uvtb');
      assert.equal(await page.textContent('#toast'), 'Path copied.');

      await page.click('.recent-row[data-recent="r1"]', { button: 'right' });
      await choose(page, 'Star');
      assert.equal(await page.getAttribute('[data-star="r1"]', 'aria-pressed'), 'true');
      await page.click('.recent-row[data-recent="r1"]', { button: 'right' });
      assert.ok((await menuItems(page)).includes('Unstar'));
      await choose(page, 'Unstar');
      assert.equal(await page.getAttribute('[data-star="r1"]', 'aria-pressed'), 'false');
    });

    test('a failure shows its text and reads the list again', async () => {
      await page.evaluate(() => {
        window.hostScript.answers.open_recent_folder = { error: 'That recent document is no longer available' };
      });
      await clearCalls(page);
      await page.click('.recent-row[data-recent="r1"]', { button: 'right' });
      await choose(page, 'Open containing folder');
      await settle(page);
      assert.equal(await page.textContent('#toast'), 'That recent document is no longer available');
      assert.equal((await callsOf(page, 'recent_documents')).length, 1);
    });

    for (const keys of ['Shift+F10', 'ContextMenu']) {
      test(`${keys} opens it from the keyboard at the focused row`, async () => {
        await clearCalls(page);
        await page.focus('.recent-row[data-recent="r1"]');
        await page.keyboard.press(keys);
        assert.deepEqual(await menuItems(page), ['Open', 'Open containing folder', 'Copy path', 'Star', 'Remove from recent documents']);
        assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Open');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
        await settle(page);
        assert.deepEqual(await callsOf(page, 'open_recent_folder'), [{ id: 'r1' }]);
        assert.equal(await page.locator('.uv-context-menu').count(), 0);
      });
    }
  });

  describe('filtering by application', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: answers(), storage: { 'ulvanor.hub.starred': '["ivra:Letter.uvir"]' } });
    });
    after(() => page.context().close());

    const pressed = (page) => page.$$eval('#recentFilter button', (buttons) => buttons.map((button) => [button.textContent, button.getAttribute('aria-pressed')]));

    test('offers All and each application with documents, and narrows with the search and the views', async () => {
      assert.deepEqual(await pressed(page), [['All', 'true'], ['Tabix', 'false'], ['Ivra', 'false'], ['zeta', 'false']]);
      await page.click('#recentFilter >> text=Tabix');
      assert.deepEqual(await rowIds(page), ['r1', 'r2']);
      assert.equal(await status(page), 'Showing 2 documents from Tabix.');
      assert.deepEqual((await pressed(page)).map(([, on]) => on), ['false', 'true', 'false', 'false']);

      await page.fill('#search', 'old copy');
      assert.deepEqual(await rowIds(page), ['r2']);
      await page.fill('#search', 'letter');
      assert.equal(await page.textContent('#recentTable .empty-recents strong'), 'No matching documents');
      await page.fill('#search', '');

      // The starred view has only Ivra's letter: the Tabix choice does not hold there.
      await page.click('.nav-link[data-action="starred"]');
      assert.deepEqual(await pressed(page), [['All', 'true'], ['Ivra', 'false']]);
      assert.deepEqual(await rowIds(page), ['r3']);
      await page.click('.nav-link[data-action="recent"]');
      assert.deepEqual(await rowIds(page), ['r1', 'r2']);

      await page.click('#recentFilter >> text=All');
      assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4']);
      assert.equal(await status(page), 'Showing 4 documents from all applications.');
    });

    test('is forgotten at the next start', async () => {
      await page.click('#recentFilter >> text=Ivra');
      await page.reload();
      await page.waitForSelector('#recentTable .recent-row');
      assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4']);
      assert.equal(await page.getAttribute('#recentFilter button[data-filter=""]', 'aria-pressed'), 'true');
    });
  });

  describe('the keyboard', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: answers() });
    });
    after(() => page.context().close());

    test('the list is one tab stop, and the arrows, Home and End move between rows', async () => {
      const tabbable = await page.$$eval('#recentTable [tabindex="0"], #recentTable button:not([tabindex="-1"])', (found) => found.length);
      assert.equal(tabbable, 1);
      await page.focus('#recentFilter button:last-child');
      await page.keyboard.press('Tab');
      assert.equal(await focusedRow(page), 'r1');
      const moves = [['ArrowDown', 'r2'], ['ArrowDown', 'r3'], ['End', 'r4'], ['ArrowDown', 'r4'], ['ArrowUp', 'r3'], ['Home', 'r1'], ['ArrowUp', 'r1']];
      for (const [key, row] of moves) {
        await page.keyboard.press(key);
        assert.equal(await focusedRow(page), row, key);
      }
      // Leaving and coming back lands on the row left.
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');
      assert.equal(await focusedRow(page), 'r2');
      // Right and Left reach the row's buttons.
      await page.keyboard.press('ArrowRight');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.star), 'r2');
      await page.keyboard.press('ArrowLeft');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.recent), 'r2');
    });

    test('Enter opens; Delete removes with the same toast, and the focus moves to the next row', async () => {
      await page.focus('.recent-row[data-recent="r2"]');
      await clearCalls(page);
      await page.keyboard.press('Enter');
      await settle(page);
      assert.deepEqual(await callsOf(page, 'launch_recent'), [{ id: 'r2' }]);

      const remaining = withPaths().recents.filter((item) => item.id !== 'r2');
      await page.evaluate((list) => {
        window.hostScript.answers.recent_documents = { value: list };
      }, remaining);
      await page.keyboard.press('Delete');
      await settle(page);
      assert.deepEqual(await callsOf(page, 'forget_recent'), [{ id: 'r2' }]);
      assert.equal(await page.textContent('#toast'), 'Removed from recent documents.');
      assert.deepEqual(await rowIds(page), ['r1', 'r3', 'r4']);
      assert.equal(await focusedRow(page), 'r3');
    });
  });

  describe('refreshes', () => {
    test('keep the focused row and announce only what changed', async () => {
      const data = withPaths();
      const page = await openHub(chromium.browser, chromium.server, { answers: answers({}, data) });
      try {
        const refresh = async (recents) => {
          await page.evaluate((list) => {
            window.hostScript.answers.recent_documents = { value: list };
            window.dispatchEvent(new Event('focus'));
          }, recents);
          await settle(page);
        };
        await page.focus('.recent-row[data-recent="r3"]');
        assert.equal(await page.getAttribute('#recentTable', 'aria-live'), null, 'the table itself is not read out again');

        await refresh(data.recents);
        assert.equal(await status(page), '', 'nothing changed, nothing said');
        const newer = [
          { id: 'n1', title: 'New', name: 'New.uvir', app: 'ivra', openedMs: Date.now(), path: '/home/anna/New.uvir' },
          { id: 'n2', title: 'Newer', name: 'Newer.uvir', app: 'ivra', openedMs: Date.now(), path: '/home/anna/Newer.uvir' },
        ];
        await refresh([...newer, ...data.recents]);
        assert.equal(await status(page), '2 new documents.');
        assert.equal(await focusedRow(page), 'r3');

        await refresh(data.recents.filter((item) => item.id !== 'r3'));
        assert.equal(await status(page), '3 documents no longer listed.');
        assert.equal(await focusedRow(page), 'r4', 'the row now where the focused one was');
      } finally {
        await page.context().close();
      }
    });
  });

  describe('stars that stay', () => {
    test('the starred view also lists starred documents older than the list, which open with their star', async () => {
      const old = { id: 'r9', title: 'Old letter', name: 'Old.uvir', app: 'ivra', openedMs: Date.now() - 90 * 86_400_000, path: '/home/anna/Old.uvir' };
      const page = await openHub(chromium.browser, chromium.server, {
        answers: answers({ starred_documents: { value: [withPaths().recents[2], old] } }),
        storage: { 'ulvanor.hub.starred': '["ivra:Letter.uvir","ivra:Old.uvir","qd:gone.md"]' },
      });
      try {
        assert.deepEqual(await callsOf(page, 'starred_documents'), [{ keys: ['ivra:Letter.uvir', 'ivra:Old.uvir', 'qd:gone.md'] }]);
        assert.deepEqual(await rowIds(page), ['r1', 'r2', 'r3', 'r4'], 'the recent view is unchanged');
        await page.click('.nav-link[data-action="starred"]');
        assert.deepEqual(await rowIds(page), ['r3', 'r9']);
        await page.click('.recent-row[data-recent="r9"] .row-more');
        await page.click('.recent-row[data-recent="r3"] .row-more');
        await settle(page);
        assert.deepEqual(await callsOf(page, 'launch_recent'), [{ id: 'r9', starred: 'ivra:Old.uvir' }, { id: 'r3' }]);
        await page.click('[data-star="r9"]');
        assert.deepEqual(await rowIds(page), ['r3']);
      } finally {
        await page.context().close();
      }
    });
  });

  describe('axe-core', () => {
    // What axe still reports, and why it stays:
    // - color-contrast: the "+ New" buttons are painted in each application's ink on its soft colour, a pair
    //   the page's colour table fixes;
    // - empty-table-header: the star and action columns have no visible heading (the look keeps them
    //   blank); they are named for assistive technology;
    // - focus-order-semantics (experimental): a grid's rows and the sidebar's resize handle take focus
    //   without a widget role of their own, as the grid and splitter patterns have them;
    // - region: the resize handle sits between the sidebar and the main area, and an open menu floats over
    //   the page, both in no landmark.
    const accepted = {
      'color-contrast': (target) => target.includes('.new-button'),
      'empty-table-header': (target) => target.includes('recent') || target.includes('aria-label'),
      'focus-order-semantics': (target) => target.includes('recent-row') || target.includes('#sidebar-handle'),
      region: (target) => target.includes('#sidebar-handle') || target.includes('.uv-context-menu'),
    };
    const states = [
      { name: 'the list', act: async () => {} },
      { name: 'the starred view with the menu open', act: async (page) => {
        await page.click('.nav-link[data-action="starred"]');
        await page.click('.nav-link[data-action="recent"]');
        await page.focus('.recent-row[data-recent="r1"]');
        await page.keyboard.press('Shift+F10');
      } },
    ];
    for (const { name, act } of states) {
      test(`finds nothing else wrong in ${name}`, async () => {
        const page = await openHub(chromium.browser, chromium.server, { answers: answers() });
        try {
          await act(page);
          await page.evaluate(axeSource);
          const violations = await page.evaluate(async () => {
            const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice', 'experimental'];
            const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
            return result.violations.flatMap((violation) => violation.nodes.map((node) => ({ id: violation.id, target: node.target.join(' ') })));
          });
          const unexpected = violations.filter(({ id, target }) => !accepted[id]?.(target));
          assert.deepEqual(unexpected, []);
        } finally {
          await page.context().close();
        }
      });
    }
  });
});
