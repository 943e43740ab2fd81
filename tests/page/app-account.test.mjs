// The Hub page's account side: who is signed in at start, the workspaces and upcoming work of the account
// summary, the account dialog's sign-in and sign-out, and a page without the account script. Most cases use
// a stand-in account script; those under "with the real account script" run the page's own.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { configuredSite } from './build.mjs';
import { callsOf, fixture, openHub, settle, texts, workingAnswers } from './app-host.mjs';

const site = configuredSite();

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
      { name: 'a Saffo workspace opens Saffo on the site', click: '#workspaceNav [data-workspace="saffo"]', calls: { open_in_browser: [{ url: `${site}/saffo/` }] } },
      { name: 'upcoming Pomra work starts Pomra', click: '#upcomingList [data-upcoming="pomra"]', calls: { launch_app: [{ slug: 'pomra' }] } },
      { name: 'other upcoming work opens Saffo on the site', click: '#upcomingList [data-upcoming="calendar"]', calls: { open_in_browser: [{ url: `${site}/saffo/` }], launch_app: [] } },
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

  describe('with the real account script', () => {
    const anna = { name: 'Anna Smith', username: 'anna@example.org' };
    const realAnswers = (extra = {}) =>
      workingAnswers({
        get_setting: { value: null },
        set_setting: { value: null },
        begin_sign_in: { value: 51234 },
        await_sign_in: { hold: true },
        cancel_sign_in: { value: null },
        account_exchange: { value: null },
        account_sign_out: { value: null },
        hub_account_summary: { value: { status: 200, body: summary } },
        ...extra,
      });

    // Waits until the script waits for the browser, then answers with the state it sent out.
    async function browserReturns(page, callback) {
      await page.waitForFunction(() => window.hostScript.heldCount('await_sign_in') === 1);
      await page.evaluate((brought) => {
        const opened = window.hostScript.calls.filter((call) => call.command === 'open_in_browser').at(-1).args.url;
        const state = new URL(opened).searchParams.get('state');
        window.hostScript.release('await_sign_in', { value: { code: null, state, error: null, ...brought } });
      }, callback);
    }

    test('signs in through the browser, shows the account and its summary, and signs out', async () => {
      const page = await openHub(chromium.browser, chromium.server, {
        answers: realAnswers({ account_whoami: [{ value: { status: 0, body: null } }, { value: { status: 200, body: anna } }] }),
      });
      try {
        await settle(page);
        assert.equal((await accountControls(page)).profile, 'Ulvanor account');
        assert.equal(await callCount(page, 'hub_account_summary'), 0);

        await press(page, 'default');
        await page.waitForFunction(() => window.hostScript.heldCount('await_sign_in') === 1);
        assert.equal(await dialogCopy(page), 'Waiting for your browser...', 'the script\'s own progress text');
        const [{ url }] = await callsOf(page, 'open_in_browser');
        assert.match(url, /^https:\/\/ulvanor\.example\/account\/authorize\/\?redirect=http%3A%2F%2F127\.0\.0\.1%3A51234%2Fcallback&device=Ulvanor%20Hub%20on%20[^&]+&app=hub&challenge=[\w-]{43}&state=[\w-]{22}$/);

        await browserReturns(page, { code: 'the-code' });
        await page.waitForFunction(() => !document.getElementById('accountDialog').open);
        assert.equal(await page.textContent('#toast'), 'Signed in as Anna Smith.');
        assert.equal((await callsOf(page, 'account_exchange'))[0].code, 'the-code');
        const controls = await accountControls(page);
        assert.deepEqual([controls.profile, controls.signedOutLook, controls.signOutHidden], ['Anna Smith', false, false]);
        assert.equal((await workspaceRows(page)).length, 4);
        assert.deepEqual((await upcomingRows(page)).map((row) => row[2]), ['Review', 'Launch', 'Call']);

        await press(page, 'signout');
        await page.waitForFunction(() => !document.getElementById('accountDialog').open);
        assert.equal(await callCount(page, 'account_sign_out'), 1);
        assert.equal((await accountControls(page)).profile, 'Ulvanor account');
        assert.deepEqual(await texts(page, '#workspaceNav > button'), ['♧Sign in to see workspaces']);
        assert.deepEqual(await texts(page, '#upcomingList strong'), ['Sign in to see upcoming work']);
        assert.deepEqual(page.pageErrors, []);
      } finally {
        await page.context().close();
      }
    });

    const refusals = [
      { name: 'a listener that cannot be bound', answers: { begin_sign_in: { error: 'Address already in use (os error 98)' } }, copy: 'Address already in use (os error 98)' },
      { name: 'a callback from another attempt', callback: { code: 'c', state: 'forged' }, copy: 'Error: That sign-in did not match the one this app started.' },
      { name: 'an error another program sent without the state', callback: { state: null, error: 'Your licence expired. Call +1 555 0100.' }, copy: 'Error: That sign-in did not match the one this app started.' },
      { name: 'a browser that never came back', answers: { await_sign_in: { error: 'Sign-in timed out. Nothing was changed.' } }, copy: 'Error: The sign-in was not completed.' },
    ];
    for (const { name, answers = {}, callback, copy } of refusals) {
      test(`a failed sign-in keeps the dialog open with its reason: ${name}`, async () => {
        const page = await openHub(chromium.browser, chromium.server, { answers: realAnswers({ account_whoami: { value: { status: 0, body: null } }, ...answers }) });
        try {
          await settle(page);
          await press(page, 'default');
          if (callback) await browserReturns(page, callback);
          await page.waitForFunction((text) => document.getElementById('accountDialogCopy').textContent === text, copy);
          assert.equal(await dialogOpen(page), true);
          assert.equal(await callCount(page, 'account_exchange'), 0);
          assert.equal((await accountControls(page)).profile, 'Ulvanor account');
        } finally {
          await page.context().close();
        }
      });
    }

    test('a sign-out that could not forget the token says so and leaves the account shown', async () => {
      const locked = 'The account token could not be removed: the secret store is locked';
      const page = await openHub(chromium.browser, chromium.server, {
        answers: realAnswers({ account_whoami: { value: { status: 200, body: anna } }, account_sign_out: [{ error: locked }, { value: null }] }),
      });
      try {
        await settle(page);
        assert.equal((await accountControls(page)).profile, 'Anna Smith');
        await press(page, 'signout');
        await page.waitForFunction((text) => document.getElementById('accountDialogCopy').textContent === text, `Error: ${locked}`);
        assert.equal(await dialogOpen(page), true);
        const controls = await accountControls(page);
        assert.deepEqual([controls.profile, controls.signedOutLook, controls.signOutHidden], ['Anna Smith', false, false]);
        assert.equal(await page.textContent('#toast'), '');

        await press(page, 'signout');
        await page.waitForFunction(() => !document.getElementById('accountDialog').open);
        assert.equal(await page.textContent('#toast'), 'Signed out of Ulvanor Hub.');
        assert.equal((await accountControls(page)).profile, 'Ulvanor account');
        assert.deepEqual(page.pageErrors, []);
      } finally {
        await page.context().close();
      }
    });

    const atStart = [
      {
        name: 'offline, the remembered account is shown and its summary asked',
        answers: { account_whoami: { error: 'Could not reach ulvanor.example.' }, get_setting: [{ value: null }, { value: { username: 'bo@example.org', name: '', at: 1 } }] },
        profile: 'bo',
        summaries: 1,
        ended: null,
      },
      {
        // The page has no words of its own for an ended session: it shows the signed-out state.
        name: 'a 401 signs the page out and the script tells why',
        answers: { account_whoami: { value: { status: 401, body: { detail: 'Invalid token.' } } } },
        profile: 'Ulvanor account',
        summaries: 0,
        ended: 'The site no longer recognises this device.',
      },
    ];
    for (const { name, answers, profile, summaries, ended } of atStart) {
      test(`at start: ${name}`, async () => {
        const page = await openHub(chromium.browser, chromium.server, { answers: realAnswers(answers) });
        try {
          await page.waitForFunction(() => window.hostScript.calls.some((call) => call.command === 'account_whoami'));
          await settle(page);
          assert.equal((await accountControls(page)).profile, profile);
          assert.equal(await callCount(page, 'hub_account_summary'), summaries);
          assert.equal(await page.evaluate(() => window.Account.sessionEnded()?.reason ?? null), ended);
          assert.equal(await page.textContent('#toast'), '');
        } finally {
          await page.context().close();
        }
      });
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
