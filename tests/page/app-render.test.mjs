// What the Hub page draws from the native side's answers: empty states, cards, the sidebar, the recent
// table, the welcome line, and record texts that must stay text.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { callsOf, fixture, openHub, settle, texts, workingAnswers } from './app-host.mjs';

const noBridgeToast = 'Error: Ulvanor Hub needs its desktop window for this action.';

describe('the Hub page draws', { timeout: 180_000 }, () => {
  const chromium = useChromium();

  const emptyCases = [
    {
      name: 'without a command bridge',
      config: { bridge: false },
      cards: 'No installed Ulvanor apps',
      recents: 'No app history to show',
      summary: 'Install an Ulvanor app to bring it into the Hub.',
      navItems: 0,
    },
    {
      name: 'with no installed applications',
      config: { answers: workingAnswers({ installed_apps: { value: [] }, recent_documents: { value: [] } }) },
      cards: 'No installed Ulvanor apps',
      recents: 'No app history to show',
      summary: 'Install an Ulvanor app to bring it into the Hub.',
      navItems: 0,
    },
    {
      name: 'with applications but no recent documents',
      config: { answers: workingAnswers({ recent_documents: { value: [] } }) },
      cards: null,
      recents: 'No recent documents yet',
      summary: '3 installed Ulvanor apps. One place to start.',
      navItems: 3,
    },
  ];
  for (const { name, config, cards, recents, summary, navItems } of emptyCases) {
    test(`its empty states ${name}`, async () => {
      const page = await openHub(chromium.browser, chromium.server, config);
      try {
        if (cards !== null) assert.equal(await page.textContent('#appCards .empty-recents strong'), cards);
        assert.equal(await page.textContent('#recentTable .empty-recents strong'), recents);
        assert.equal(await page.locator('#recentTable .recent-head').count(), 0);
        assert.equal(await page.textContent('#installedSummary'), summary);
        assert.equal(await page.locator('#appNav > button').count(), navItems);
        assert.deepEqual(await texts(page, '#workspaceNav > button'), ['♧Sign in to see workspaces']);
        assert.equal(await page.textContent('#upcomingList .upcoming-empty strong'), 'Sign in to see upcoming work');
        assert.equal(await page.textContent('#profileName'), 'Ulvanor account');
        assert.equal(await page.locator('#accountStateButton.signed-out').count(), 1);
        assert.deepEqual(page.pageErrors, []);
      } finally {
        await page.context().close();
      }
    });
  }

  test('every action fails with one fixed message when there is no command bridge', async () => {
    const page = await openHub(chromium.browser, chromium.server, { bridge: false });
    try {
      // The account controls open the site's account page, which needs the bridge.
      for (const control of ['#profileButton', '#accountStateButton', '.nav-link[data-action="account"]', '[data-action="website"]']) {
        await page.evaluate(() => document.getElementById('toast').replaceChildren());
        await page.click(control);
        await page.waitForFunction(() => document.getElementById('toast').textContent !== '');
        assert.equal(await page.textContent('#toast'), noBridgeToast, control);
        assert.equal(await page.evaluate(() => document.getElementById('accountDialog').open), false, control);
      }
    } finally {
      await page.context().close();
    }
  });

  describe('the applications and documents of a machine', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers() });
    });
    after(() => page.context().close());

    test('as cards, installed ones to start and others to download', async () => {
      const cards = await page.$$eval('#appCards > article', (articles) =>
        articles.map((card) => {
          const [open, extra] = card.querySelectorAll('button');
          return {
            className: card.className,
            colour: card.style.getPropertyValue('--card-colour'),
            soft: card.style.getPropertyValue('--card-soft'),
            launch: open.dataset.launch ?? null,
            download: open.dataset.download ?? null,
            label: open.getAttribute('aria-label'),
            icon: open.querySelector('img').getAttribute('src'),
            iconAlt: open.querySelector('img').getAttribute('alt'),
            name: open.querySelector('strong').textContent,
            description: open.querySelector('small').textContent,
            extra: [extra.className, extra.textContent, extra.dataset.launch ?? extra.dataset.download],
          };
        }),
      );
      assert.deepEqual(cards, [
        {
          className: 'app-card', colour: '#126ff2', soft: '#e5f0ff', launch: 'ivra', download: null, label: null,
          icon: './assets/ivra.png', iconAlt: '', name: 'Ivra', description: 'Documents and letters', extra: ['new-button', '+ New', 'ivra'],
        },
        {
          className: 'app-card', colour: '#0db56c', soft: '#e4f8ec', launch: 'tabix', download: null, label: null,
          icon: './assets/tabix.png', iconAlt: '', name: 'Tabix', description: 'Spreadsheets', extra: ['new-button', '+ New', 'tabix'],
        },
        {
          className: 'app-card unavailable', colour: '#0869e8', soft: '#e7f1ff', launch: null, download: 'zeta', label: null,
          icon: './assets/zeta.png', iconAlt: '', name: 'Zeta', description: 'A newcomer', extra: ['new-button', 'Install', 'zeta'],
        },
      ]);
    });

    test('in the sidebar, the suite card and its summary', async () => {
      const nav = await page.$$eval('#appNav > button', (buttons) =>
        buttons.map((button) => [button.className, button.dataset.launch ?? button.dataset.download, button.querySelector('span').textContent, button.querySelector('i').title]),
      );
      assert.deepEqual(nav, [
        ['', 'ivra', 'Ivra', 'Installed'],
        ['', 'tabix', 'Tabix', 'Installed'],
        ['unavailable', 'zeta', 'Zeta', 'Available to install'],
      ]);
      assert.deepEqual(
        await page.$$eval('#suiteIcons > img', (images) => images.map((image) => image.getAttribute('src'))),
        ['./assets/ivra.png', './assets/tabix.png', './assets/zeta.png'],
      );
      assert.equal(await page.textContent('#installedSummary'), '3 installed Ulvanor apps. One place to start.');
    });

    test('as a table of recent documents in the order given', async () => {
      assert.deepEqual(await texts(page, '#recentTable .recent-head > span'), ['', 'Name', 'App', 'Last opened', 'Owner', '']);
      const rows = await page.$$eval('#recentTable .recent-row', (elements) =>
        elements.map((row) => ({
          recent: row.dataset.recent,
          role: row.getAttribute('role'),
          tabindex: row.getAttribute('tabindex'),
          star: [row.querySelector('.star').dataset.star, row.querySelector('.star').getAttribute('aria-label'), row.querySelector('.star').textContent],
          title: row.querySelector('.document-name strong').textContent,
          file: row.querySelector('.document-name small').textContent,
          app: row.querySelector('.recent-app span').textContent,
          icon: row.querySelector('.recent-app img').getAttribute('src'),
          time: row.querySelector('.recent-time').textContent,
          owner: row.querySelector('.recent-owner').textContent,
          forget: [row.querySelector('.forget-recent').dataset.forget, row.querySelector('.forget-recent').getAttribute('aria-label'), row.querySelector('.forget-recent').textContent],
          open: [row.querySelector('.row-more').dataset.recent, row.querySelector('.row-more').getAttribute('aria-label'), row.querySelector('.row-more').textContent],
        })),
      );
      assert.deepEqual(rows.map((row) => [row.recent, row.title, row.file, row.app, row.time]), [
        ['r1', 'Budget', 'Budget.uvtb', 'Tabix', '5 minutes ago'],
        ['r2', 'Budget (old copy)', 'Budget.uvtb', 'Tabix', '2 hours ago'],
        ['r3', 'Letter', 'Letter.uvir', 'Ivra', '3 days ago'],
        // An application outside the suite's table shows its slug.
        ['r4', 'Notes', 'notes.zt', 'zeta', 'Just now'],
      ]);
      assert.deepEqual(rows[0], {
        recent: 'r1', role: 'row', tabindex: '0',
        star: ['r1', 'Add to starred', '☆'],
        title: 'Budget', file: 'Budget.uvtb', app: 'Tabix', icon: './assets/tabix.png', time: '5 minutes ago', owner: 'You',
        forget: ['r1', 'Forget Budget', '×'],
        open: ['r1', 'Open Budget', '›'],
      });
    });

    test('the greeting for the hour and the sidebar at its starting width', async () => {
      const { greeting, hour } = await page.evaluate(() => ({ greeting: document.getElementById('greeting').textContent, hour: new Date().getHours() }));
      assert.equal(greeting, hour < 12 ? 'Good morning' : hour < 18 ? 'Good afternoon' : 'Good evening');
      const sidebar = await page.evaluate(() => {
        const handle = document.getElementById('sidebar-handle');
        return {
          width: document.documentElement.style.getPropertyValue('--pane-hub-sidebar'),
          range: [handle.getAttribute('aria-valuemin'), handle.getAttribute('aria-valuemax')],
        };
      });
      assert.deepEqual(sidebar, { width: '230px', range: ['180', '420'] });
      assert.deepEqual(page.pageErrors, []);
    });
  });

  test('no empty lists while the first read is out, and the signed-out controls at once', async () => {
    const page = await openHub(chromium.browser, chromium.server, {
      answers: workingAnswers({ installed_apps: { hold: true } }),
    }, { waitForRender: false });
    try {
      await page.waitForFunction(() => window.hostScript.heldCount('installed_apps') === 1);
      await settle(page);
      const waiting = await page.evaluate(() => ({
        lists: ['appCards', 'appNav', 'recentTable'].map((id) => document.getElementById(id).childElementCount),
        summary: document.getElementById('installedSummary').textContent,
        avatar: document.getElementById('profileAvatar').textContent,
        signOutHidden: document.getElementById('signOutButton').hidden,
      }));
      assert.deepEqual(waiting, { lists: [0, 0, 0], summary: 'Your installed Ulvanor apps. One place to start.', avatar: 'UA', signOutHidden: true });
      await page.evaluate((apps) => window.hostScript.release('installed_apps', { value: apps }), fixture().apps);
      await page.waitForSelector('#appCards article');
      assert.equal(await page.locator('#recentTable .recent-row').count(), 4);
    } finally {
      await page.context().close();
    }
  });

  test('the welcome line from the local user name', async () => {
    const cases = [
      ['  anna maria  ', 'Anna'],
      ['', 'There'],
      ['Émile Zola', 'Émile'],
    ];
    for (const [localUser, expected] of cases) {
      const page = await openHub(chromium.browser, chromium.server, { answers: workingAnswers({ local_user: { value: localUser } }) });
      try {
        assert.equal(await page.textContent('#welcomeName'), expected, JSON.stringify(localUser));
      } finally {
        await page.context().close();
      }
    }
  });

  test('record texts as text, never as markup', async () => {
    const hostile = '<img src=x onerror=alert(1)>';
    const quoted = '"><img src=x onerror=alert(2)>';
    const data = fixture();
    const page = await openHub(chromium.browser, chromium.server, {
      answers: workingAnswers({
        local_user: { value: hostile },
        installed_apps: { value: [{ slug: quoted, name: hostile, description: hostile, installed: true }] },
        recent_documents: { value: [{ id: quoted, title: hostile, name: hostile, app: hostile, openedMs: data.recents[0].openedMs }] },
        'Account.whoAmI': { value: hostile },
        hub_account_summary: {
          value: {
            status: 200,
            body: {
              workspaces: [{ id: 'w', title: hostile, kind: quoted, shared: true, owner: hostile }],
              upcoming: [{ id: 'u', title: hostile, source: quoted, dueAt: '2030-01-01T09:00:00Z', label: hostile }],
            },
          },
        },
      }),
      account: {},
    });
    try {
      await page.waitForSelector('#upcomingList .upcoming-item');
      await settle(page);
      assert.equal(await page.locator('img[src="x"]').count(), 0);
      assert.equal(await page.evaluate(() => window.hostScript.alerts), 0);
      for (const selector of [
        '#appCards strong', '#appCards small', '#appNav span', '#profileName',
        '#recentTable .document-name strong', '#recentTable .document-name small', '#recentTable .recent-app span', '#recentTable .recent-row .recent-owner',
        '#upcomingList strong',
      ]) {
        assert.equal(await page.locator(selector).last().textContent(), hostile, selector);
      }
      assert.equal(await page.textContent('#welcomeName'), '<img');
      assert.equal(await page.getAttribute('#recentTable .recent-row', 'data-recent'), quoted);
      assert.equal(await page.getAttribute('#recentTable .forget-recent', 'aria-label'), `Forget ${hostile}`);
      assert.equal(await page.getAttribute('#appCards button', 'data-launch'), quoted);
      assert.equal(await page.getAttribute('#workspaceNav button', 'title'), `Shared by ${hostile}`);
      assert.equal(await page.textContent('#workspaceNav button'), `♧${hostile}`);

      // The odd id still travels back to the native side intact.
      await page.click('#recentTable .row-more');
      await settle(page);
      assert.deepEqual(await callsOf(page, 'launch_recent'), [{ id: quoted }]);
      assert.deepEqual(page.pageErrors, []);
    } finally {
      await page.context().close();
    }
  });
});
