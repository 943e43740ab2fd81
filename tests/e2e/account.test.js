// The account in the real window, against the account-site peer: a person signs in through the page's own
// dialog and a browser (a stand-in `xdg-open` that visits the authorization address and comes back to the
// Hub's loopback port as a browser would), sees their name, workspaces and upcoming work, signs out, and
// finds the session ended at the next start once the site stops recognising the token. The token never
// reaches the page. No secret store answers here (the session bus address leads nowhere), so the token is
// kept in the owner-only settings file, where the test can look for it.

import assert from 'node:assert/strict';
import { chmod, mkdir, readFile, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { startAccountSite } from '../../tools/account-site/account-site.js';
import { makeHubEnvironment, openHub, renderedTexts } from './hub.js';
import { waitFor } from './webdriver.js';

const identifier = 'example.ulvanor.hub';
const rememberedKeys = ['accountState', 'accountCache', 'accountName'];

// Visits the address it is given without following redirects, then the Location the site answered (the
// Hub's loopback callback), and notes what happened in `log`. The Hub does not wait for it.
function standInBrowser(log) {
  return `#!${process.execPath}
'use strict';
const { appendFileSync } = require('node:fs');
const note = (entry) => appendFileSync(${JSON.stringify(log)}, JSON.stringify(entry) + '\\n');
(async () => {
  const address = process.argv[2];
  try {
    const site = await fetch(address, { redirect: 'manual' });
    const location = site.headers.get('location');
    const callback = await fetch(location, { redirect: 'manual' });
    note({ address, status: site.status, location, callbackStatus: callback.status, page: await callback.text() });
  } catch (error) {
    note({ address, error: String(error) });
  }
})();
`;
}

async function makeAccountEnvironment(siteUrl) {
  const environment = await makeHubEnvironment();
  const bin = environment.env.PATH.split(path.delimiter)[0];
  const browserLog = path.join(environment.root, 'browser.jsonl');
  await writeFile(path.join(bin, 'xdg-open'), standInBrowser(browserLog));
  await chmod(path.join(bin, 'xdg-open'), 0o755);

  const settingsFile = path.join(environment.env.XDG_CONFIG_HOME, identifier, 'settings.json');
  await mkdir(path.dirname(settingsFile), { recursive: true });
  await writeFile(settingsFile, JSON.stringify({ accountSite: siteUrl }));
  return { ...environment, browserLog, settingsFile };
}

async function readSettings(file) {
  return JSON.parse(await readFile(file, 'utf8'));
}

async function clickIn(session, css) {
  await session.click(await session.findElement(css));
}

// From here on the page notes every object any promise in it settles with (the bridge's answers among
// them): resolving a promise looks up the value's "then", and this getter sees the value then.
function watchAnswers(session) {
  return session.executeSync(`
    if (window.__answersSeen) return null;
    const seen = (window.__answersSeen = []);
    Object.defineProperty(Object.prototype, 'then', {
      configurable: true,
      get() {
        try {
          seen.push(JSON.stringify(this));
        } catch {
          // not data
        }
        return undefined;
      },
    });
    return null;`);
}

// Every place the page could hold the token: its text and markup, its storage, and the answers it saw.
function placesHolding(session, token) {
  return session.executeSync(
    `const token = arguments[0];
     const places = [];
     if (document.documentElement.outerHTML.includes(token)) places.push('the markup');
     if (document.body.innerText.includes(token)) places.push('the text');
     for (let i = 0; i < localStorage.length; i += 1) {
       const key = localStorage.key(i);
       if (key.includes(token) || String(localStorage.getItem(key)).includes(token)) places.push('localStorage ' + key);
     }
     for (const answer of window.__answersSeen ?? []) if (answer && answer.includes(token)) places.push('an answer: ' + answer);
     return places;`,
    [token],
  );
}

function pageAccount(session) {
  return session.executeSync(`
    const text = (id) => document.getElementById(id).innerText.trim();
    return {
      profile: text('profileName'),
      state: text('accountStateTitle'),
      dialog: text('accountDialogCopy'),
      signOutHidden: document.getElementById('signOutButton').hidden,
      ended: Account.sessionEnded()?.reason ?? null,
    };`);
}

// Each workspace button's title, without its icon.
const workspaceTexts = (session) =>
  session.executeSync("return Array.from(document.querySelectorAll('#workspaceNav button'), (button) => button.lastChild.textContent.trim())");
const signedOut = {
  profile: 'Ulvanor account',
  state: 'Sign in to Ulvanor',
  dialog: 'Sign in through your browser to connect this Hub to your Ulvanor account.',
  signOutHidden: true,
  ended: null,
};

const upcomingTitles = (session) => renderedTexts(session, '#upcomingList .upcoming-item strong');

async function signInThroughDialog(hub) {
  await clickIn(hub.session, '#profileButton');
  await clickIn(hub.session, '#accountForm button[value="default"]');
  await waitFor(async () => (await pageAccount(hub.session)).profile === 'Ada Lovelace', {
    deadlineMs: 20_000,
    what: 'the page to show the name from the site',
  });
}

describe('the account in the real window', { timeout: 240_000 }, () => {
  let site;
  let environment;
  let hub;
  let token;

  before(async () => {
    site = await startAccountSite();
    environment = await makeAccountEnvironment(site.url);
    // The environment outlives the first window: the next start reads what this one kept.
    hub = await openHub({ environment: { env: environment.env, remove: async () => {} } });
    await watchAnswers(hub.session);
  });
  after(async () => {
    await hub?.close();
    await environment?.remove();
    await site?.close();
  });

  test('a sign-in through the dialog and the browser shows the name, workspaces and upcoming work', async () => {
    await signInThroughDialog(hub);
    // The browser notes its visit once the callback page has come back, which may be after the Hub showed
    // the account: its note is waited for, a whole line.
    const [visit] = await waitFor(async () => {
      const lines = (await readFile(environment.browserLog, 'utf8').catch(() => '')).split('\n').slice(0, -1);
      return lines.length > 0 ? lines.map((line) => JSON.parse(line)) : null;
    }, { what: 'the browser to note its visit' });
    assert.equal(visit.status, 302);
    assert.match(visit.location, /^http:\/\/127\.0\.0\.1:\d+\/callback\?code=/);
    assert.equal(visit.callbackStatus, 200);

    const shown = await pageAccount(hub.session);
    assert.deepEqual(shown, {
      profile: 'Ada Lovelace',
      state: 'Signed in to Ulvanor',
      dialog: 'Ada Lovelace is signed in on this Hub.',
      signOutHidden: false,
      ended: null,
    });
    const workspaces = await waitFor(async () => {
      const found = await workspaceTexts(hub.session);
      return found.includes('Studio launch') ? found : null;
    }, { what: 'the workspaces from the summary' });
    assert.deepEqual(workspaces, ['Studio launch', 'Field notes']);
    assert.deepEqual(await upcomingTitles(hub.session), ['Review the cut', 'Call with the printer', 'Send the deck']);

    const settings = await readSettings(environment.settingsFile);
    token = settings.accountToken;
    assert.match(token, /^tok_/);
    assert.equal((await stat(environment.settingsFile)).mode & 0o777, 0o600);
    assert.equal(settings.accountState.name, 'Ada Lovelace');
    const asked = site.requests.filter((request) => request.path.startsWith('/api/whoami/'));
    assert.ok(asked.length > 0 && asked.every((request) => request.headers.authorization === `Bearer ${token}`));

    // The page may read the settings it needs; the token is not one of them.
    assert.deepEqual(await hub.session.evaluate("UlvanorHost.invoke('get_setting', { key: 'accountToken' })"), {
      rejected: 'That setting is not available to the window.',
    });
    // The watch saw the bridge's answers (who-am-I's and the summary's), so finding no token in them counts.
    for (const shown of ['Ada Lovelace', 'Studio launch']) {
      assert.ok((await placesHolding(hub.session, shown)).some((place) => place.startsWith('an answer: ')), shown);
    }
    assert.deepEqual(await placesHolding(hub.session, token), []);
  });

  test('signing out from the dialog clears the page, tells the site, and forgets the token', async () => {
    assert.ok(token, 'needs the sign-in before it');
    await clickIn(hub.session, '#profileButton');
    await clickIn(hub.session, '#signOutButton');
    await waitFor(async () => (await pageAccount(hub.session)).profile === 'Ulvanor account', {
      what: 'the page to show the signed-out state',
    });
    assert.deepEqual(await pageAccount(hub.session), signedOut);
    assert.deepEqual(await workspaceTexts(hub.session), ['Sign in to see workspaces']);
    assert.deepEqual(await upcomingTitles(hub.session), []);

    const signOuts = site.requests.filter((request) => request.path === '/api/sign-out/');
    assert.equal(signOuts.length, 1);
    assert.equal(signOuts[0].method, 'POST');
    assert.equal(signOuts[0].headers.authorization, `Bearer ${token}`);
    const settings = await readSettings(environment.settingsFile);
    for (const key of ['accountToken', ...rememberedKeys]) assert.equal(key in settings, false, key);
    assert.equal(settings.accountSite, site.url);
    assert.deepEqual(await placesHolding(hub.session, token), []);
  });

  test('a 401 from who-am-I at the next start ends the session and forgets the account', async () => {
    await signInThroughDialog(hub);
    const before = await readSettings(environment.settingsFile);
    assert.match(before.accountToken, /^tok_/);
    assert.notEqual(before.accountToken, token);
    assert.equal(before.accountState.name, 'Ada Lovelace');
    await hub.close();
    hub = null;

    site.setSwitch('/api/whoami/', '401');
    hub = await openHub({ environment: { env: environment.env, remove: async () => {} } });
    await waitFor(async () => (await pageAccount(hub.session)).ended !== null, {
      deadlineMs: 20_000,
      what: 'the page to learn that the session ended',
    });
    assert.deepEqual(await pageAccount(hub.session), { ...signedOut, ended: 'The site no longer recognises this device.' });
    assert.deepEqual(await workspaceTexts(hub.session), ['Sign in to see workspaces']);
    const settings = await readSettings(environment.settingsFile);
    for (const key of ['accountToken', ...rememberedKeys]) assert.equal(key in settings, false, key);
    assert.deepEqual(await placesHolding(hub.session, before.accountToken), []);
  });
});
