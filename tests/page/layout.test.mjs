// The Hub page's layout in Chromium: the real page and its scripts, fed by a scripted native side with all
// eight suite applications and a handful of recent documents, measured at the window sizes where the
// layout changes shape. Each size also leaves a screenshot in the build folder for a person to look at.

import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { outputFolder, useChromium } from './harness.mjs';
import { openHub, workingAnswers } from './app-host.mjs';

const suite = [
  ['ivra', 'UlvanorIvra', 'Documents'],
  ['tabix', 'UlvanorTabix', 'Spreadsheets'],
  ['morva', 'UlvanorMorva', 'Presentations'],
  ['kezzo', 'UlvanorKezzo', 'Databases'],
  ['rufto', 'UlvanorRufto', 'References'],
  ['qd', 'UlvanorQD', 'Markdown'],
  ['pomra', 'UlvanorPomra', 'Projects'],
  ['wendal', 'UlvanorWendal', 'PDF files'],
].map(([slug, name, description]) => ({ slug, name, description, installed: true }));

const minute = 60_000;
const now = Date.now();
const recents = [
  { id: 'q3', title: 'Quarterly report', name: 'Quarterly report.uvi', app: 'ivra', openedMs: now - 4 * minute },
  { id: 'bd', title: 'Budget 2025', name: 'Budget 2025.uvt', app: 'tabix', openedMs: now - 180 * minute },
  { id: 'ld', title: 'Launch deck', name: 'Launch deck.uvm', app: 'morva', openedMs: now - 26 * 60 * minute },
  { id: 'cr', title: 'Customer records with a title long enough to be cut short', name: 'customers.uvk', app: 'kezzo', openedMs: now - 3 * 1440 * minute },
  { id: 'rn', title: 'Release notes', name: 'release-notes.md', app: 'qd', openedMs: now - 9 * 1440 * minute },
];

const fullMachine = workingAnswers({ installed_apps: { value: suite }, recent_documents: { value: recents } });

// The recent table's fixed tracks (star, application, last opened, owner, actions); the name takes the rest.
const wideColumns = { star: 32, fixed: [140, 120, 90, 52] };
const narrowColumns = { star: 28, fixed: [125, 100, 52] };

const sizes = [
  { width: 1580, height: 980, rail: [250, 320], twoColumns: true, owner: true, columns: wideColumns, cardIcon: 76 },
  { width: 1400, height: 740, rail: [250, 320], twoColumns: true, owner: true, columns: wideColumns, cardIcon: 62 },
  { width: 1220, height: 900, rail: [230, 280], twoColumns: true, owner: false, columns: narrowColumns, cardIcon: 76 },
  { width: 1000, height: 700, rail: null, twoColumns: false, owner: false, columns: narrowColumns, cardIcon: 62 },
  { width: 960, height: 640, rail: null, twoColumns: false, owner: false, columns: narrowColumns, cardIcon: 62 },
];

// Runs in the page: the boxes and computed values the assertions look at.
function measure() {
  const box = (element) => {
    const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
    return { left, top, right, bottom, width, height };
  };
  const one = (selector) => document.querySelector(selector);
  const shown = (element) => getComputedStyle(element).display !== 'none' && element.getBoundingClientRect().width > 0;
  const grid = one('.content-grid');
  const row = one('.recent-row');
  return {
    viewport: { width: innerWidth, height: innerHeight },
    pageScrollWidth: document.scrollingElement.scrollWidth,
    bodyOverflow: getComputedStyle(document.body).overflow,
    sidebar: box(one('#hub-sidebar')),
    handle: box(one('#sidebar-handle')),
    topbar: box(one('.topbar')),
    search: box(one('.global-search')),
    grid: { ...box(grid), scrollWidth: grid.scrollWidth, clientWidth: grid.clientWidth, overflowX: getComputedStyle(grid).overflowX },
    main: box(one('.main-column')),
    rail: box(one('.right-rail')),
    cardArea: box(one('#appCards')),
    cards: [...document.querySelectorAll('#appCards .app-card')].map(box),
    cardIcon: box(one('#appCards .app-card img')),
    recentColumns: row ? getComputedStyle(row).gridTemplateColumns.split(' ').map(parseFloat) : [],
    headColumns: getComputedStyle(one('.recent-head')).gridTemplateColumns.split(' ').map(parseFloat),
    ownerCells: document.querySelectorAll('#recentTable .recent-owner').length,
    ownerCellsShown: [...document.querySelectorAll('#recentTable .recent-owner')].filter(shown).length,
    syncShown: shown(one('.sync-state')),
  };
}

const near = (actual, expected, what, tolerance = 0.5) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not ${expected}`);

function assertNoSidewaysScroll(m) {
  assert.equal(m.bodyOverflow, 'hidden');
  assert.ok(m.pageScrollWidth <= m.viewport.width, `the page is ${m.pageScrollWidth} wide in ${m.viewport.width}`);
  assert.equal(m.grid.overflowX, 'hidden');
  assert.ok(m.grid.scrollWidth <= m.grid.clientWidth, `the content grid scrolls: ${m.grid.scrollWidth} in ${m.grid.clientWidth}`);
  assert.ok(m.main.right <= m.grid.right, 'the main column runs past the content grid');
}

// Cards stay inside their grid, never narrower than 152 pixels, and wrap into as many rows as they need.
function assertCardsWrap(m) {
  assert.equal(m.cards.length, suite.length);
  for (const card of m.cards) {
    assert.ok(card.right <= m.cardArea.right + 0.5, `a card ends at ${card.right}, past the grid's ${m.cardArea.right}`);
    assert.ok(card.width >= 152 - 0.5, `a card is only ${card.width} wide`);
  }
  const columns = new Set(m.cards.map((card) => Math.round(card.left))).size;
  const rows = new Set(m.cards.map((card) => Math.round(card.top))).size;
  assert.equal(columns, Math.floor((m.cardArea.width + 12) / (152 + 12)), 'the cards do not fill the row');
  assert.equal(rows, Math.ceil(suite.length / columns));
}

async function screenshot(page, name) {
  await page.waitForFunction(() => [...document.images].every((image) => image.complete));
  await page.screenshot({ path: path.join(outputFolder('layout'), `${name}.png`) });
}

const chromium = useChromium();

describe('the Hub page at each window size', () => {
  for (const size of sizes) {
    test(`${size.width}x${size.height}`, async () => {
      const page = await openHub(chromium.browser, chromium.server, { answers: fullMachine }, size);
      try {
        await page.waitForSelector('#recentTable .recent-row');
        const m = await page.evaluate(measure);

        assertNoSidewaysScroll(m);

        // Sidebar as the panes module starts it, then the handle column, then the rest.
        near(m.sidebar.width, 230, 'sidebar width');
        near(m.handle.width, 6, 'handle width');
        near(m.handle.left, m.sidebar.right, 'handle position');

        // The top bar is one caption-button tall; the content grid fills the rest of the window.
        near(m.topbar.height, 32, 'top bar height');
        near(m.search.height, 24, 'search field height');
        near(m.search.width, Math.min(360, 0.3 * (m.topbar.width - 36)), 'search field width');
        near(m.grid.height, size.height - 32, 'content grid height');

        if (size.twoColumns) {
          const [least, most] = size.rail;
          assert.ok(m.rail.width >= least - 0.5 && m.rail.width <= most + 0.5, `rail is ${m.rail.width} wide`);
          near(m.rail.left, m.main.right + 18, 'gap between main column and rail');
          near(m.rail.top, m.main.top, 'rail top');
          near(m.rail.height, size.height - 124, 'rail height');
        } else {
          assert.ok(m.rail.top >= m.main.bottom, 'the rail is not under the main column');
          near(m.rail.left, m.main.left, 'rail left');
          near(m.rail.width, m.main.width, 'rail width');
        }

        for (const columns of [m.headColumns, m.recentColumns]) {
          const [star, name, ...fixed] = columns;
          assert.equal(star, size.columns.star);
          assert.ok(name >= 200, `the name column is ${name} wide`);
          assert.deepEqual(fixed, size.columns.fixed);
        }
        assert.equal(m.ownerCells, recents.length + 1);
        assert.equal(m.ownerCellsShown, size.owner ? m.ownerCells : 0, 'owner column in header and rows');
        assert.equal(m.syncShown, size.owner, 'sync note');

        assertCardsWrap(m);
        near(m.cardIcon.width, size.cardIcon, 'card icon size');

        assert.deepEqual(page.pageErrors, []);
        await screenshot(page, `${size.width}x${size.height}`);
      } finally {
        await page.context().close();
      }
    });
  }
});

describe('narrow windows and a wide sidebar', () => {
  test('a 420-pixel sidebar in a 960-pixel window leaves nothing to scroll sideways', async () => {
    const page = await openHub(chromium.browser, chromium.server, { answers: fullMachine, storage: { 'ulvanor.pane.hub.sidebar': '420' } }, { width: 960, height: 640 });
    try {
      await page.waitForSelector('#recentTable .recent-row');
      const m = await page.evaluate(measure);
      near(m.sidebar.width, 420, 'sidebar width');
      assertNoSidewaysScroll(m);
      assertCardsWrap(m);
      // The main column has no floor of its own: it takes exactly what the grid leaves it.
      near(m.main.width, m.grid.width - 18 - 16, 'main column width');
      await screenshot(page, '960x640-sidebar-420');
    } finally {
      await page.context().close();
    }
  });

  const fallbacks = [
    { width: 1580, height: 980, sidebar: 230 },
    { width: 1220, height: 900, sidebar: 200 },
  ];
  for (const { width, height, sidebar } of fallbacks) {
    test(`without a width from the panes module the sidebar is ${sidebar} pixels at ${width}`, async () => {
      const page = await openHub(chromium.browser, chromium.server, { answers: fullMachine }, { width, height });
      try {
        const measured = await page.evaluate(() => {
          document.documentElement.style.removeProperty('--pane-hub-sidebar');
          return document.getElementById('hub-sidebar').getBoundingClientRect().width;
        });
        near(measured, sidebar, 'sidebar width');
      } finally {
        await page.context().close();
      }
    });
  }
});

describe('empty states and states the pointer brings', () => {
  test('the empty card grid is one block across every column', async () => {
    const answers = workingAnswers({ installed_apps: { value: [] }, recent_documents: { value: [] } });
    const page = await openHub(chromium.browser, chromium.server, { answers }, { width: 1580, height: 980 });
    try {
      const boxes = await page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
        return { area: box('#appCards'), empty: box('#appCards .empty-recents'), table: box('#recentTable .empty-recents') };
      });
      near(boxes.empty.left, boxes.area.left, 'empty state left');
      near(boxes.empty.width, boxes.area.width, 'empty state width');
      assert.ok(boxes.table.height >= 205, `the empty recent table is only ${boxes.table.height} tall`);
      await screenshot(page, '1580x980-empty');
    } finally {
      await page.context().close();
    }
  });

  test('a row shows its forget button only while hovered or focused', async () => {
    const page = await openHub(chromium.browser, chromium.server, { answers: fullMachine }, { width: 1580, height: 980 });
    try {
      const opacity = () => page.evaluate(() => getComputedStyle(document.querySelector('.forget-recent')).opacity);
      assert.equal(await opacity(), '0');
      await page.hover('.recent-row');
      assert.equal(await opacity(), '1');
      await page.mouse.move(5, 600);
      assert.equal(await opacity(), '0');
      await page.focus('.recent-row');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      assert.equal(await page.evaluate(() => document.activeElement.className), 'forget-recent');
      assert.equal(await opacity(), '1');
    } finally {
      await page.context().close();
    }
  });

  test('while the sidebar is dragged nothing is selectable and every element shows the resize cursor', async () => {
    const page = await openHub(chromium.browser, chromium.server, { answers: fullMachine }, { width: 1580, height: 980 });
    try {
      const styles = () => page.evaluate(() => ['#search', '.brand', '.recent-row', '.new-button'].map((selector) => {
        const style = getComputedStyle(document.querySelector(selector));
        return { selector, cursor: style.cursor, select: style.userSelect };
      }));
      const before = await styles();
      assert.ok(before.some(({ cursor }) => cursor !== 'col-resize'));
      await page.evaluate(() => document.documentElement.classList.add('pane-resizing'));
      for (const { selector, cursor, select } of await styles()) {
        assert.equal(cursor, 'col-resize', `${selector} cursor`);
        assert.equal(select, 'none', `${selector} selection`);
      }
    } finally {
      await page.context().close();
    }
  });
});
