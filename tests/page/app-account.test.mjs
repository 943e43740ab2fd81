// The Hub page's account side: who is signed in at start, the workspaces and upcoming work of the account
// summary, the account dialog's sign-in and sign-out, and a page without the account script.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { callsOf, fixture, openHub, settle, texts, workingAnswers } from './app-host.mjs';

const data = fixture();
const pomra = { slug: 'pomra', name: 'Pomra', description: 'Projects and boards', installed: true };

const summary = {
  workspaces: [
    { id: 'w1', title: 'Team plans', kind: 'pomra', shared: true, owner: 'Ola' },
    { id: 'w2', title: 'Boards', kind: 'pomra' },
    { id: 'w3', title: 'Sites', kind: 'saffo', shared: true },
    { id: 'w4', title: 'Odds and ends', kind: 'notes' },
    { id: '', title: 'Without an id', kind: 'notes' },
  ],
  upcoming: [
    // Times without an offset are local times, so these read the same in any zone the browser has.
    { id: 'u1', title: 'Review', source: 'pomra', dueAt: '2030-03-05T10:00:00', label: 'Board' },
    { id: 'u2', title: 'Launch', source: 'saffo', dueAt: '2030-03-06T00:00:00', allDay: true },
    { id: 'u3', title: 'Call', source: 'calendar', dueAt: 'some day', label: 'Team' },
    { id: 'u4', title: 'No source', dueAt: '2030-03-06T00:00:00' },
  ],
};

const dialogOpen = (page) => page.evaluate(() => document.getElementById('accountDialog').open);
const dialogCopy = (page) => page.textContent('#accountDialogCopy');
const callCount = async (page, command) => (await callsOf(page, command)).length;
const focusWindow = (page) => page.evaluate(() => window.dispatchEvent(new Event('focus')));
const workspaceRows = (page) =>
  page.$$eval('#workspaceNav > button', (buttons) =>
    buttons.map((button) => [button.textContent, button.dataset.workspace ?? `action:${button.dataset.action}`, button.getAttribute('title')]),
  );
const upcomingRows = (page) =>
  page.$$eval('#upcomingList > *', (rows) =>
    rows.map((row) => [row.dataset.upcoming ?? row.className, row.querySelector('span')?.className ?? '', row.querySelector('strong').textContent, (row.querySelector('small') ?? row.querySelector('span:not([class])')).textContent]),
  );
const accountControls = (page) =>
  page.evaluate(() => ({
    profile: document.getElementById('profileName').textContent,
    avatar: document.getElementById('profileAvatar').textContent,
    welcome: document.getElementById('welcomeName').textContent,
    signedOutLook: document.getElementById('accountStateButton').classList.contains('signed-out'),
    title: document.getElementById('accountStateTitle').textContent,
    line: document.getElementById('accountStateText').textContent,
    copy: document.getElementById('accountDialogCopy').textContent,
    signOutHidden: document.getElementById('signOutButton').hidden,
    owners: [...document.querySelectorAll('#recentTable .recent-row .recent-owner')].map((cell) => cell.textContent),
  }));

// Submits the account dialog with one of its buttons.
async function press(page, value) {
  if (!(await dialogOpen(page))) await page.click('#profileButton');
  await page.click(`#accountForm button[value="${value}"]`);
}

// Asks for the summary again (as the window's focus does) and waits until the answer is applied.
async function refreshSummary(page, response) {
  const asked = await callCount(page, 'hub_account_summary');
  await page.evaluate((answer) => {
    window.hostScript.answers.hub_account_summary = answer;
  }, response);
  await focusWindow(page);
  await page.waitForFunction((count) => window.hostScript.calls.filter((call) => call.command === 'hub_account_summary').length > count, asked);
  await settle(page);
}

describe('the Hub page with an account', { timeout: 240_000 }, () => {
  const chromium = useChromium();

  describe('signed in at start', () => {
    let page;
    before(async () => {
      page = await openHub(chromium.browser, chromium.server, {
        account: {},
        answers: workingAnswers({
          installed_apps: { value: [...data.apps, pomra] },
          'Account.whoAmI': { value: 'Anna Smith' },
          hub_account_summary: { value: { status: 200, body: summary } },
        }),
      });
      await page.waitForSelector('#upcomingList .upcoming-item');
    });
    after(() => page.context().close());

    test('shows the name everywhere it belongs', async () => {
      assert.deepEqual(await accountControls(page), {
        profile: 'Anna Smith',
        avatar: 'AS',
        welcome: 'Anna',
        signedOutLook: false,
        title: 'Signed in to Ulvanor',
        line: 'Your account and plan are connected.',
        copy: 'Anna Smith is signed in on this Hub.',
        signOutHidden: false,
        owners: ['Anna Smith', 'Anna Smith', 'Anna Smith', 'Anna Smith'],
      });
    });

    test('lists the summary\'s complete workspaces and upcoming rows', async () => {
      assert.deepEqual(await workspaceRows(page), [
        ['♧Team plans', 'pomra', 'Shared by Ola'],
        ['▣Boards', 'pomra', null],
        ['♧Sites', 'saffo', null],
        ['♙Odds and ends', 'notes', null],
      ]);
      const rows = await upcomingRows(page);
      assert.deepEqual(rows.map(([source, mark, title]) => [source, mark, title]), [
        ['pomra', 'upcoming-mark pomra', 'Review'],
        ['saffo', 'upcoming-mark saffo', 'Launch'],
        ['calendar', 'upcoming-mark calendar', 'Call'],
      ]);
      assert.match(rows[0][3], /^Board · Tue,? 5 Mar$/);
      assert.match(rows[1][3], /^ · Wed,? 6 Mar$/, 'no label: the separator and the date');
      assert.equal(rows[2][3], 'Team · Upcoming');
    });

    const clicks = [
      { name: 'a Pomra workspace starts Pomra', click: '#workspaceNav [data-workspace="pomra"]', calls: { launch_app: [{ slug: 'pomra' }] } },
      { name: 'a Saffo workspace opens Saffo on the site', click: '#workspaceNav [data-workspace="saffo"]', calls: { open_in_browser: [{ url: 'https://ulvanor.example/saffo/' }] } },
      { name: 'upcoming Pomra work starts Pomra', click: '#upcomingList [data-upcoming="pomra"]', calls: { launch_app: [{ slug: 'pomra' }] } },
      { name: 'other upcoming work opens Saffo on the site', click: '#upcomingList [data-upcoming="calendar"]', calls: { open_in_browser: [{ url: 'https://ulvanor.example/saffo/' }], launch_app: [] } },
    ];
    for (const { name, click, calls } of clicks) {
      test(name, async () => {
        await page.evaluate(() => {
          window.hostScript.calls.length = 0;
        });
        await page.click(click);
        await settle(page);
        for (const [command, expected] of Object.entries(calls)) assert.deepEqual(await callsOf(page, command), expected, command);
      });
    }

    test('any other workspace returns to the home view and keeps the search', async () => {
      await page.click('.nav-link[data-action="starred"]');
      await page.fill('#search', 'budget');
      await page.click('#workspaceNav [data-workspace="notes"]');
      assert.deepEqual(await page.$$eval('.nav-link.active', (links) => links.map((link) => link.dataset.action)), ['home']);
      assert.equal(await page.inputValue('#search'), 'budget');
      await page.fill('#search', '');
    });

    test('a due time tomorrow reads as tomorrow with its clock time', async () => {
      const dueAt = await page.evaluate(() => {
        const due = new Date();
        due.setDate(due.getDate() + 1);
        due.setHours(23, 30, 0, 0);
        return due.toISOString();
      });
      await refreshSummary(page, { value: { status: 200, body: { workspaces: summary.workspaces, upcoming: [{ id: 'u5', title: 'Late', source: 'pomra', dueAt }] } } });
      assert.deepEqual((await upcomingRows(page)).map((row) => row[3]), [' · Tomorrow, 23:30']);
    });

    test('summaries that did not succeed leave the last good lists in place, silently', async () => {
      const workspacesBefore = await workspaceRows(page);
      const upcomingBefore = await upcomingRows(page);
      await page.evaluate(() => document.getElementById('toast').replaceChildren());
      const answers = [
        { value: { status: 204, body: null } },
        { value: { status: 401, body: { detail: 'Invalid token.' } } },
        { value: { status: 500, body: { workspaces: [], upcoming: [] } } },
        { error: 'Could not reach Ulvanor account data: connection refused' },
      ];
      for (const answer of answers) {
        await refreshSummary(page, answer);
        assert.deepEqual(await workspaceRows(page), workspacesBefore, JSON.stringify(answer));
        assert.deepEqual(await upcomingRows(page), upcomingBefore, JSON.stringify(answer));
      }
      assert.equal(await page.textContent('#toast'), '');
    });

    test('a summary without lists leaves the signed-in empty states', async () => {
      await refreshSummary(page, { value: { status: 200, body: { detail: 'oops' } } });
      assert.deepEqual(await workspaceRows(page), [['♙No workspaces yet', 'action:account', null]]);
      assert.deepEqual(await upcomingRows(page), [['upcoming-empty', '', 'Nothing due in the next 14 days', 'Your connected workspaces are up to date.']]);
    });

    test('summary requests never stack', async () => {
      await page.evaluate(() => {
        window.hostScript.answers.hub_account_summary = [{ hold: true }, { value: { status: 200, body: { workspaces: [], upcoming: [] } } }];
      });
      const asked = await callCount(page, 'hub_account_summary');
      for (let focus = 0; focus < 3; focus += 1) await focusWindow(page);
      await settle(page);
      assert.equal(await callCount(page, 'hub_account_summary'), asked + 1);
      await page.evaluate((body) => window.hostScript.release('hub_account_summary', { value: { status: 200, body } }), summary);
      await page.waitForSelector('#workspaceNav [data-workspace]');
      await focusWindow(page);
      await settle(page);
      assert.equal(await callCount(page, 'hub_account_summary'), asked + 2);
    });
  });

  test('signing in and out through the dialog', async () => {
    const page = await openHub(chromium.browser, chromium.server, {
      account: {},
      answers: workingAnswers({
        'Account.whoAmI': { value: null },
        'Account.signIn': [{ errorObject: 'The browser did not answer' }, { error: 'Sign-in was cancelled' }, { hold: true }],
        'Account.signOut': [{ errorObject: 'Sign-out went wrong' }, { value: null }],
        hub_account_summary: { value: { status: 200, body: summary } },
      }),
    });
    try {
      await settle(page);
      assert.equal((await accountControls(page)).signOutHidden, true);
      assert.equal(await callCount(page, 'hub_account_summary'), 0, 'nobody is signed in, so nothing is asked');

      // Failures stay in the open dialog, as an error's text or a command's text unchanged.
      for (const expected of ['Error: The browser did not answer', 'Sign-in was cancelled']) {
        await press(page, 'default');
        await page.waitForFunction((text) => document.getElementById('accountDialogCopy').textContent === text, expected);
        assert.equal(await dialogOpen(page), true);
      }

      await press(page, 'default');
      assert.equal(await dialogCopy(page), 'Waiting for your browser…');
      await page.evaluate(() => window.hostScript.onStep('Finish signing in in your browser.'));
      assert.equal(await dialogCopy(page), 'Finish signing in in your browser.');
      await page.evaluate(() => window.hostScript.release('Account.signIn', { value: { name: '', username: '' } }));
      await page.waitForFunction(() => !document.getElementById('accountDialog').open);
      assert.equal(await page.textContent('#toast'), 'Signed in as Ulvanor user.');
      assert.deepEqual(await callsOf(page, 'Account.signIn'), Array(3).fill({ app: 'hub', appName: 'Ulvanor Hub' }));
      assert.equal((await accountControls(page)).profile, 'Ulvanor user');
      assert.equal(await callCount(page, 'hub_account_summary'), 1);
      assert.equal((await workspaceRows(page)).length, 4);

      await press(page, 'signout');
      await page.waitForFunction(() => document.getElementById('accountDialogCopy').textContent === 'Error: Sign-out went wrong');
      assert.equal(await dialogOpen(page), true);
      assert.equal((await accountControls(page)).profile, 'Ulvanor user');

      await press(page, 'signout');
      await page.waitForFunction(() => !document.getElementById('accountDialog').open);
      assert.equal(await page.textContent('#toast'), 'Signed out of Ulvanor Hub.');
      assert.deepEqual(await accountControls(page), {
        profile: 'Ulvanor account',
        avatar: 'UA',
        welcome: 'Ulvanor',
        signedOutLook: true,
        title: 'Sign in to Ulvanor',
        line: 'Keep your plan and settings with you.',
        copy: 'Sign in through your browser to connect this Hub to your Ulvanor account.',
        signOutHidden: true,
        owners: ['You', 'You', 'You', 'You'],
      });
      assert.deepEqual(await texts(page, '#workspaceNav > button'), ['♧Sign in to see workspaces']);
      await focusWindow(page);
      await settle(page);
      assert.equal(await callCount(page, 'hub_account_summary'), 1, 'signed out, focus asks nothing about the account');
    } finally {
      await page.context().close();
    }
  });

  const signedOutCases = [
    { name: 'without the account script', account: null, answers: {}, whoAmIAsked: 0 },
    { name: 'when asking who is signed in fails', account: {}, answers: { 'Account.whoAmI': { errorObject: 'offline' } }, whoAmIAsked: 1 },
  ];
  for (const { name, account, answers, whoAmIAsked } of signedOutCases) {
    test(`stays signed out ${name}`, async () => {
      const page = await openHub(chromium.browser, chromium.server, { account, answers: workingAnswers({ hub_account_summary: { value: { status: 200, body: summary } }, ...answers }) });
      try {
        await settle(page);
        await focusWindow(page);
        await settle(page);
        assert.equal(await callCount(page, 'Account.whoAmI'), whoAmIAsked);
        assert.equal(await callCount(page, 'hub_account_summary'), 0);
        const controls = await accountControls(page);
        assert.equal(controls.profile, 'Ulvanor account');
        assert.equal(controls.signedOutLook, true);
        if (account === null) {
          await press(page, 'default');
          await page.waitForFunction(() => document.getElementById('accountDialogCopy').textContent.startsWith('Error: '));
          assert.equal(await dialogCopy(page), 'Error: Ulvanor accounts are not available in this Hub.');
          assert.equal(await dialogOpen(page), true);
        }
        assert.deepEqual(page.pageErrors, []);
      } finally {
        await page.context().close();
      }
    });
  }
});
