// The account script on its own, in Chromium, against a scripted native side: the authorization address,
// the proof key and state of each attempt, the checks of the browser's answer in their fixed order, the
// remembered account while offline, and the ended-session and no-streaming reasons.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, test } from 'node:test';

import { openPage, useChromium } from './harness.mjs';
import { callsOf, scriptedHostScript } from './app-host.mjs';
import { configuredSite } from './build.mjs';

// A page that loads nothing but the account script.
const fixturePage = '/account-fixture.html';
const fixtureBody = `<!doctype html>
<meta charset="utf-8">
<script src="./shell/account.js"></script>
<script>document.documentElement.dataset.scriptsRan = 'true';</script>`;

// The suite's web site, as the build wrote it into the script.
const defaultSite = configuredSite();
const base64url = /^[A-Za-z0-9_-]+$/;
const ended = 'The site no longer recognises this device.';
const noStreaming = 'This site does not serve streaming.';

// Starts a sign-in in the page and, once the script waits for the browser, answers that wait with
// `callback`, where the text "$state" stands for the state the script sent out. Answers what became of
// the attempt: `value`, or `failure` (a text as it was thrown, or an error's `message`), and the progress
// messages it reported.
function installAttempt() {
  window.attempt = async (app, appName, callback) => {
    const steps = [];
    let done = false;
    const outcome = Account.signIn(app, appName, { onStep: (message) => steps.push(message) })
      .then(
        (value) => ({ value }),
        (failure) => ({ failure: typeof failure === 'string' ? failure : { message: failure.message } }),
      )
      .finally(() => {
        done = true;
      });
    while (!done && window.hostScript.heldCount('await_sign_in') === 0) await new Promise((resolve) => setTimeout(resolve, 5));
    if (!done) {
      const opened = window.hostScript.calls.filter((call) => call.command === 'open_in_browser').at(-1).args.url;
      const state = /[?&]state=([^&]*)/.exec(opened)[1];
      const brought = Object.fromEntries(Object.entries(callback).map(([key, value]) => [key, value === '$state' ? state : value]));
      window.hostScript.release('await_sign_in', { value: { code: null, state: null, error: null, ...brought } });
    }
    return { ...(await outcome), steps };
  };
}

// The platform the browser reports, fixed so that the device name is known.
function platformScript({ clientHints, platform }) {
  return `(() => {
    Object.defineProperty(Navigator.prototype, 'userAgentData', { configurable: true, get: () => (${JSON.stringify(clientHints)} === null ? undefined : { platform: ${JSON.stringify(clientHints)} }) });
    Object.defineProperty(Navigator.prototype, 'platform', { configurable: true, get: () => ${JSON.stringify(platform)} });
  })();`;
}

async function openFixture(chromium, config = {}, platform = { clientHints: 'Windows', platform: 'Win32' }) {
  const initScript = [scriptedHostScript(config), platformScript(platform), `(${installAttempt})();`].join('\n');
  return openPage(chromium.browser, chromium.server, { path: fixturePage.slice(1), initScript });
}

// Clears the record of calls and gives the host a new plan.
function replan(page, answers) {
  return page.evaluate((plan) => {
    window.hostScript.calls.length = 0;
    for (const key of Object.keys(window.hostScript.answers)) delete window.hostScript.answers[key];
    Object.assign(window.hostScript.answers, plan);
  }, answers);
}

const attempt = (page, app, appName, callback = {}) => page.evaluate(([a, n, c]) => window.attempt(a, n, c), [app, appName, callback]);
const commandsCalled = (page) => page.evaluate(() => window.hostScript.calls.map((call) => call.command));
const member = (page, name, ...args) => page.evaluate(([m, a]) => Account[m](...a), [name, args]);

// The answers of a sign-in that goes well, up to the browser's callback.
const signInAnswers = (extra = {}) => ({
  get_setting: { value: null },
  set_setting: { value: null },
  begin_sign_in: { value: 51234 },
  open_in_browser: { value: null },
  await_sign_in: { hold: true },
  cancel_sign_in: { value: null },
  account_exchange: { value: null },
  account_whoami: { value: { status: 200, body: { name: 'Anna Smith', username: 'anna' } } },
  ...extra,
});

// "https://site/account/authorize/?redirect=..." split into the text before the query and its raw pairs.
function splitAddress(address) {
  const [front, query] = address.split('?');
  return { front, pairs: query.split('&').map((pair) => pair.split('=')) };
}

describe('the account script', { timeout: 240_000 }, () => {
  const chromium = useChromium({ extraFiles: { [fixturePage]: { type: 'text/html; charset=utf-8', body: fixtureBody } } });

  describe('signing in', () => {
    let page;
    before(async () => {
      page = await openFixture(chromium);
    });
    after(() => page.context().close());

    const addresses = [
      {
        name: 'the Hub on a loopback port, default site',
        site: null, port: 51234, app: 'hub',
        front: `${defaultSite}/account/authorize/`,
        redirect: 'http%3A%2F%2F127.0.0.1%3A51234%2Fcallback', appPair: 'hub',
      },
      {
        name: 'no loopback listener: the application\'s own link scheme',
        site: null, port: 0, app: 'hub',
        front: `${defaultSite}/account/authorize/`,
        redirect: 'ulvanor-hub%3A%2F%2Faccount%2Fcallback', appPair: 'hub',
      },
      {
        name: 'no application: Ivra, in the pair and in the link scheme',
        site: null, port: 0, app: undefined,
        front: `${defaultSite}/account/authorize/`,
        redirect: 'ulvanor-ivra%3A%2F%2Faccount%2Fcallback', appPair: 'ivra',
      },
      {
        name: 'an empty application name counts as none',
        site: null, port: 8080, app: '',
        front: `${defaultSite}/account/authorize/`,
        redirect: 'http%3A%2F%2F127.0.0.1%3A8080%2Fcallback', appPair: 'ivra',
      },
      {
        name: 'a site ending in "//" loses both slashes',
        site: 'https://accounts.test:8443//', port: 51234, app: 'hub',
        front: 'https://accounts.test:8443/account/authorize/',
        redirect: 'http%3A%2F%2F127.0.0.1%3A51234%2Fcallback', appPair: 'hub',
      },
      {
        name: 'a space after the site\'s last "/" keeps both',
        site: 'https://accounts.test/ ', port: 51234, app: 'hub',
        front: 'https://accounts.test/ /account/authorize/',
        redirect: 'http%3A%2F%2F127.0.0.1%3A51234%2Fcallback', appPair: 'hub',
      },
      {
        name: 'an application slug is encoded like every value',
        site: null, port: 51234, app: 'my app/&',
        front: `${defaultSite}/account/authorize/`,
        redirect: 'http%3A%2F%2F127.0.0.1%3A51234%2Fcallback', appPair: 'my%20app%2F%26',
      },
    ];
    for (const { name, site, port, app, front, redirect, appPair } of addresses) {
      test(`the authorization address: ${name}`, async () => {
        await replan(page, signInAnswers({
          get_setting: { value: site },
          begin_sign_in: { value: port },
          await_sign_in: { error: 'stop here' },
        }));
        await attempt(page, app, 'Ulvanor Hub');
        const [{ url }] = await callsOf(page, 'open_in_browser');
        const address = splitAddress(url);
        assert.equal(address.front, front);
        assert.deepEqual(address.pairs.map(([key]) => key), ['redirect', 'device', 'app', 'challenge', 'state']);
        assert.deepEqual(address.pairs.slice(0, 3), [['redirect', redirect], ['device', 'Ulvanor%20Hub%20on%20Windows'], ['app', appPair]]);
        assert.match(address.pairs[3][1], base64url);
        assert.match(address.pairs[4][1], base64url);
        assert.deepEqual(await callsOf(page, 'get_setting'), [{ key: 'accountSite' }]);
      });
    }

    test('the device name leaves exactly letters, digits and - _ . ! ~ * \' ( ) unescaped', async () => {
      await replan(page, signInAnswers({ await_sign_in: { error: 'stop here' } }));
      await attempt(page, 'hub', "Az09-_.!~*'() /?&=+#%é😀");
      const [{ url }] = await callsOf(page, 'open_in_browser');
      const device = splitAddress(url).pairs.find(([key]) => key === 'device')[1];
      assert.equal(device, "Az09-_.!~*'()%20%2F%3F%26%3D%2B%23%25%C3%A9%F0%9F%98%80%20on%20Windows");
    });

    test('each attempt makes a new verifier, challenge and state; the challenge is the verifier\'s SHA-256', async () => {
      const seen = [];
      for (let round = 0; round < 2; round += 1) {
        await replan(page, signInAnswers());
        const outcome = await attempt(page, 'hub', 'Ulvanor Hub', { code: 'the-code', state: '$state' });
        assert.ok('value' in outcome, JSON.stringify(outcome));
        const [{ url }] = await callsOf(page, 'open_in_browser');
        const pairs = Object.fromEntries(splitAddress(url).pairs);
        const [{ code, verifier }] = await callsOf(page, 'account_exchange');
        assert.equal(code, 'the-code');
        assert.match(verifier, /^[A-Za-z0-9_-]{43}$/);
        assert.match(pairs.challenge, /^[A-Za-z0-9_-]{43}$/);
        assert.match(pairs.state, /^[A-Za-z0-9_-]{22}$/);
        assert.equal(pairs.challenge, createHash('sha256').update(verifier, 'utf8').digest('base64url'));
        seen.push(verifier, pairs.challenge, pairs.state);
      }
      assert.equal(new Set(seen).size, seen.length);
    });

    test('a sign-in that goes well: the steps in order, the progress, the remembered account, no request of its own', async () => {
      await replan(page, signInAnswers());
      const requests = [];
      const onRequest = (request) => requests.push(request.url());
      page.on('request', onRequest);
      const before = Date.now();
      const outcome = await attempt(page, 'hub', 'Ulvanor Hub', { code: 'the-code', state: '$state' });
      page.off('request', onRequest);

      assert.deepEqual(outcome, { value: { name: 'Anna Smith', username: 'anna' }, steps: ['Waiting for your browser...', 'Finishing...'] });
      assert.deepEqual(await commandsCalled(page), [
        'get_setting', 'begin_sign_in', 'open_in_browser', 'await_sign_in', 'account_exchange', 'account_whoami', 'set_setting',
      ]);
      for (const command of ['begin_sign_in', 'await_sign_in', 'account_whoami']) assert.deepEqual(await callsOf(page, command), [{}], command);
      const [{ key, value }] = await callsOf(page, 'set_setting');
      assert.equal(key, 'accountState');
      assert.deepEqual(Object.keys(value), ['username', 'name', 'at']);
      assert.deepEqual([value.username, value.name], ['anna', 'Anna Smith']);
      assert.ok(value.at >= before && value.at <= Date.now(), `${value.at}`);
      assert.deepEqual(requests, [], 'the script talks to nobody but the host');
    });

    // What the browser brought back, checked in a fixed order: state, then error, then code. Any program on
    // the machine can call the loopback port, so its text is shown only with this attempt's state.
    const callbacks = [
      { name: 'an error wins over a code and a good state', callback: { code: 'c', state: '$state', error: 'access_denied' }, message: 'access_denied' },
      { name: 'an error with a wrong state', callback: { code: 'c', state: 'forged', error: 'The person said no' }, message: 'That sign-in did not match the one this app started.' },
      { name: 'an error without a state', callback: { error: 'Your licence expired. Call +1 555 0100 to renew it.' }, message: 'That sign-in did not match the one this app started.' },
      { name: 'a code without a state', callback: { code: 'c' }, message: 'That sign-in did not match the one this app started.' },
      { name: 'an empty state and an empty error', callback: { code: 'c', state: '', error: '' }, message: 'That sign-in did not match the one this app started.' },
      { name: 'another attempt\'s state', callback: { code: 'c', state: 'AAAAAAAAAAAAAAAAAAAAAA' }, message: 'That sign-in did not match the one this app started.' },
      { name: 'a wrong state is refused before a missing code', callback: { state: 'forged' }, message: 'That sign-in did not match the one this app started.' },
      { name: 'no code', callback: { state: '$state' }, message: 'The browser came back without a code.' },
      { name: 'an empty code', callback: { code: '', state: '$state' }, message: 'The browser came back without a code.' },
    ];
    for (const { name, callback, message } of callbacks) {
      test(`a refused callback, ${name}, makes no exchange`, async () => {
        await replan(page, signInAnswers());
        const outcome = await attempt(page, 'hub', 'Ulvanor Hub', callback);
        assert.deepEqual(outcome, { failure: { message }, steps: ['Waiting for your browser...', 'Finishing...'] });
        assert.deepEqual(await commandsCalled(page), ['get_setting', 'begin_sign_in', 'open_in_browser', 'await_sign_in']);
      });
    }

    const failures = [
      {
        name: 'a listener that cannot be bound: its text, unchanged',
        answers: { begin_sign_in: { error: 'Address already in use (os error 98)' } },
        failure: 'Address already in use (os error 98)',
        commands: ['get_setting', 'begin_sign_in'],
        steps: [],
      },
      {
        name: 'a browser that cannot be opened: its text, unchanged, and the listener left for the next begin',
        answers: { open_in_browser: { error: 'Only a secure web address can be opened' } },
        failure: 'Only a secure web address can be opened',
        commands: ['get_setting', 'begin_sign_in', 'open_in_browser'],
        steps: [],
      },
      {
        name: 'a wait that fails: cancelled, and the native reason kept back',
        answers: { await_sign_in: { error: 'Sign-in timed out. Nothing was changed.' } },
        failure: { message: 'The sign-in was not completed.' },
        commands: ['get_setting', 'begin_sign_in', 'open_in_browser', 'await_sign_in', 'cancel_sign_in'],
        steps: ['Waiting for your browser...'],
      },
      {
        name: 'a wait that fails and a cancel that fails too',
        answers: { await_sign_in: { error: 'the sign-in was not started' }, cancel_sign_in: { error: 'The lock is poisoned' } },
        failure: { message: 'The sign-in was not completed.' },
        commands: ['get_setting', 'begin_sign_in', 'open_in_browser', 'await_sign_in', 'cancel_sign_in'],
        steps: ['Waiting for your browser...'],
      },
      {
        name: 'an exchange refused with a text',
        answers: { account_exchange: { error: 'The site refused the sign-in (400)' } },
        failure: { message: 'The site refused the sign-in (400)' },
      },
      {
        name: 'an exchange refused with an empty text keeps it empty',
        answers: { account_exchange: { error: '' } },
        failure: { message: '' },
      },
      {
        name: 'an exchange that fails with an error object: its message',
        answers: { account_exchange: { errorObject: 'Could not reach ulvanor.example' } },
        failure: { message: 'Could not reach ulvanor.example' },
      },
      {
        name: 'an exchange that fails without a message',
        answers: { account_exchange: { errorObject: '' } },
        failure: { message: 'The site would not issue a token.' },
      },
    ];
    for (const { name, answers, failure, commands, steps } of failures) {
      test(`a failed sign-in: ${name}`, async () => {
        await replan(page, signInAnswers(answers));
        const outcome = await attempt(page, 'hub', 'Ulvanor Hub', { code: 'c', state: '$state' });
        assert.deepEqual(outcome, { failure, steps: steps ?? ['Waiting for your browser...', 'Finishing...'] });
        const expectedCommands = commands ?? ['get_setting', 'begin_sign_in', 'open_in_browser', 'await_sign_in', 'account_exchange'];
        assert.deepEqual(await commandsCalled(page), expectedCommands);
      });
    }

    test('a sign-in answers what asking who is signed in answers, an ended session included', async () => {
      await replan(page, signInAnswers({ account_whoami: { value: { status: 401, body: { detail: 'Invalid token.' } } } }));
      assert.deepEqual(await attempt(page, 'hub', 'Ulvanor Hub', { code: 'c', state: '$state' }), {
        value: null,
        steps: ['Waiting for your browser...', 'Finishing...'],
      });
      assert.equal((await member(page, 'sessionEnded')).reason, ended);
      await replan(page, { account_sign_out: { value: null } });
      await member(page, 'signOut');
    });
  });

  describe('the device name', () => {
    const platforms = [
      { clientHints: 'Windows', platform: 'Win32', appName: 'Ulvanor Hub', device: 'Ulvanor%20Hub%20on%20Windows' },
      { clientHints: '', platform: 'Linux x86_64', appName: 'Ulvanor Hub', device: 'Ulvanor%20Hub%20on%20Linux' },
      { clientHints: null, platform: 'MacIntel', appName: 'Ivra', device: 'Ivra%20on%20MacIntel' },
      { clientHints: '', platform: '', appName: 'Ulvanor Hub', device: 'Ulvanor%20Hub%20on%20a%20computer' },
      { clientHints: 'Windows', platform: 'Win32', appName: '', device: 'Windows' },
    ];
    for (const { clientHints, platform, appName, device } of platforms) {
      test(`${JSON.stringify(appName)} with platform ${JSON.stringify(clientHints)} / ${JSON.stringify(platform)}`, async () => {
        const page = await openFixture(chromium, { answers: signInAnswers({ await_sign_in: { error: 'stop here' } }) }, { clientHints, platform });
        try {
          await attempt(page, 'hub', appName);
          const [{ url }] = await callsOf(page, 'open_in_browser');
          assert.equal(splitAddress(url).pairs.find(([key]) => key === 'device')[1], device);
        } finally {
          await page.context().close();
        }
      });
    }
  });

  describe('who is signed in', () => {
    let page;
    before(async () => {
      page = await openFixture(chromium);
    });
    after(() => page.context().close());

    const remembered = { username: 'anna', name: 'Anna (remembered)', at: 1700000000000 };
    const cached = { username: 'old@example.org', name: '', at: 1600000000000 };
    const offline = { error: 'Could not reach ulvanor.example. Check your connection.' };
    const settings = (state, cache) => ({ get_setting: [{ value: state }, { value: cache }] });

    const cases = [
      { name: 'nobody signed in (status 0) asks nothing more', answers: { account_whoami: { value: { status: 0, body: null } }, ...settings(remembered, null) }, account: null, commands: ['account_whoami'] },
      { name: 'a missing answer', answers: { account_whoami: { value: null }, ...settings(remembered, null) }, account: null, commands: ['account_whoami'] },
      { name: 'offline: the remembered account', answers: { account_whoami: offline, ...settings(remembered, cached) }, account: remembered, settingsRead: ['accountState'] },
      { name: 'offline: the older key when the new one holds no object', answers: { account_whoami: offline, ...settings(null, cached) }, account: cached, settingsRead: ['accountState', 'accountCache'] },
      { name: 'offline: a text under the new key is no account', answers: { account_whoami: offline, ...settings('Anna', cached) }, account: cached, settingsRead: ['accountState', 'accountCache'] },
      { name: 'offline: a list under the new key is no account', answers: { account_whoami: offline, ...settings([remembered], cached) }, account: cached, settingsRead: ['accountState', 'accountCache'] },
      { name: 'offline with nothing remembered', answers: { account_whoami: offline, ...settings(null, null) }, account: null, settingsRead: ['accountState', 'accountCache'] },
      { name: 'offline with unreadable settings', answers: { account_whoami: offline, get_setting: { error: 'The settings file cannot be read' } }, account: null, settingsRead: ['accountState'] },
      { name: 'a site error: the remembered account', answers: { account_whoami: { value: { status: 500, body: 'oops' } }, ...settings(remembered, null) }, account: remembered, settingsRead: ['accountState'] },
      { name: 'a 2xx without a body: the remembered account, nothing stored', answers: { account_whoami: { value: { status: 200, body: null } }, ...settings(remembered, null) }, account: remembered, commands: ['account_whoami', 'get_setting'] },
      { name: 'a store that fails: the remembered account', answers: { account_whoami: { value: { status: 200, body: { name: 'Fresh' } } }, set_setting: { error: 'The settings file cannot be written' }, ...settings(remembered, null) }, account: remembered, commands: ['account_whoami', 'set_setting', 'get_setting'] },
      { name: 'a 2xx answer, used as it came', answers: { account_whoami: { value: { status: 203, body: { name: 'Fresh', username: 'fresh', plan: 'pro' } } }, set_setting: { value: null } }, account: { name: 'Fresh', username: 'fresh', plan: 'pro' }, commands: ['account_whoami', 'set_setting'] },
    ];
    for (const { name, answers, account, commands, settingsRead } of cases) {
      test(`refresh: ${name}`, async () => {
        await replan(page, answers);
        assert.deepEqual(await member(page, 'refresh'), account);
        if (commands) assert.deepEqual(await commandsCalled(page), commands);
        if (settingsRead) assert.deepEqual((await callsOf(page, 'get_setting')).map(({ key }) => key), settingsRead);
      });
    }

    test('the remembered account holds only the name, the user name and the time', async () => {
      await replan(page, { account_whoami: { value: { status: 200, body: { username: 'bo', token: 'secret', plan: 'pro' } } }, set_setting: { value: null } });
      await member(page, 'refresh');
      const [{ value }] = await callsOf(page, 'set_setting');
      assert.deepEqual([Object.keys(value), value.username, value.name], [['username', 'name', 'at'], 'bo', '']);
    });

    const names = [
      { account: undefined, shown: '' },
      { account: null, shown: '' },
      { account: { name: '  Anna Smith \n', username: 'anna' }, shown: 'Anna Smith' },
      { account: { name: '', username: ' anna.smith@example.org ' }, shown: 'anna.smith' },
      { account: { name: '   ', username: 'a@b@c' }, shown: 'a' },
      { account: { name: null, username: 'bo' }, shown: 'bo' },
      { account: { username: '@example.org' }, shown: '' },
      { account: { name: '', username: '' }, shown: '' },
      { account: {}, shown: '' },
    ];
    test('displayName', async () => {
      for (const { account, shown } of names) {
        assert.equal(await page.evaluate((record) => Account.displayName(record), account), shown, JSON.stringify(account));
      }
    });

    const whoAmI = [
      { body: { name: ' Anna Smith ' }, name: 'Anna Smith' },
      { body: { name: '', username: 'anna@example.org' }, name: 'anna' },
      { body: { name: '', username: '' }, name: null },
      { body: {}, name: null },
    ];
    test('whoAmI answers the name to show, never the empty text', async () => {
      for (const { body, name } of whoAmI) {
        await replan(page, { account_whoami: { value: { status: 200, body } }, set_setting: { value: null } });
        assert.equal(await member(page, 'whoAmI'), name, JSON.stringify(body));
      }
      await replan(page, { account_whoami: { value: { status: 0, body: null } } });
      assert.equal(await member(page, 'whoAmI'), null);
    });
  });

  test('an ended session is told until a 2xx answer or a sign-out', async () => {
    const page = await openFixture(chromium);
    try {
      const whoami = (answer) => replan(page, { account_whoami: answer, get_setting: { value: null }, set_setting: { value: null }, account_sign_out: { error: 'Could not reach ulvanor.example' } });
      const sessionEnded = () => member(page, 'sessionEnded');
      const endedAt = async () => (await sessionEnded())?.at ?? null;

      assert.equal(await sessionEnded(), null);
      const before = Date.now();
      await whoami({ value: { status: 401, body: { detail: 'Invalid token.' } } });
      assert.equal(await member(page, 'refresh'), null);
      const first = await sessionEnded();
      assert.deepEqual(Object.keys(first), ['reason', 'at']);
      assert.equal(first.reason, ended);
      assert.ok(first.at >= before && first.at <= Date.now());
      assert.deepEqual(await commandsCalled(page), ['account_whoami'], 'the native side has forgotten; nothing is read back');

      const unchanged = [{ value: { status: 0, body: null } }, { value: null }, { value: { status: 500, body: null } }, { value: { status: 404, body: null } }, { error: 'offline' }];
      for (const answer of unchanged) {
        await whoami(answer);
        await member(page, 'refresh');
        assert.deepEqual(await sessionEnded(), first, JSON.stringify(answer));
      }

      await whoami({ value: { status: 204, body: { name: 'Anna' } } });
      await member(page, 'refresh');
      assert.equal(await sessionEnded(), null, 'a 2xx clears it');

      await whoami({ value: { status: 401, body: null } });
      await member(page, 'refresh');
      assert.notEqual(await endedAt(), null);
      await whoami({ value: { status: 401, body: null } });
      const failed = await page.evaluate(() => Account.signOut().then(() => 'resolved', (error) => error.message));
      assert.equal(failed, 'Could not reach ulvanor.example', 'a sign-out whose call fails says so');
      assert.notEqual(await sessionEnded(), null, 'nothing was forgotten, so nothing changed');
      await replan(page, { account_sign_out: { value: null } });
      assert.equal(await member(page, 'signOut'), undefined, 'a sign-out resolves with no value');
      assert.deepEqual(await commandsCalled(page), ['account_sign_out']);
      assert.equal(await sessionEnded(), null, 'a person who signed out is not told the session ended');
    } finally {
      await page.context().close();
    }
  });

  test('destinations, and the site that serves no streaming', async () => {
    const page = await openFixture(chromium);
    try {
      const streamingUnavailable = () => member(page, 'streamingUnavailable');
      const steps = [
        { answer: { value: { status: 200, body: { destinations: [{ id: 'd1', name: 'Channel' }] } } }, list: [{ id: 'd1', name: 'Channel' }], gone: false },
        { answer: { value: { status: 404, body: { detail: 'Not found.' } } }, list: [], gone: true },
        { answer: { value: { status: 0, body: null } }, list: [], gone: 'same' },
        { answer: { value: null }, list: [], gone: 'same' },
        { answer: { value: { status: 500, body: { destinations: ['x'] } } }, list: [], gone: 'same' },
        { answer: { value: { status: 401, body: null } }, list: [], gone: 'same' },
        { answer: { error: 'Could not reach ulvanor.example' }, list: [], gone: 'same' },
        { answer: { value: { status: 200, body: null } }, list: [], gone: false },
        { answer: { value: { status: 404, body: null } }, list: [], gone: true },
        { answer: { value: { status: 200, body: { destinations: 0 } } }, list: [], gone: false },
        { answer: { value: { status: 200, body: { destinations: '' } } }, list: [], gone: false },
        { answer: { value: { status: 200, body: {} } }, list: [], gone: false },
      ];
      let last = null;
      for (const { answer, list, gone } of steps) {
        await replan(page, { account_destinations: answer });
        assert.deepEqual(await member(page, 'destinations'), list, JSON.stringify(answer));
        const reason = await streamingUnavailable();
        if (gone === 'same') assert.deepEqual(reason, last, JSON.stringify(answer));
        else if (gone) assert.equal(reason?.reason, noStreaming, JSON.stringify(answer));
        else assert.equal(reason, null, JSON.stringify(answer));
        assert.deepEqual(await streamingUnavailable(), reason, 'reading it does not clear it');
        last = reason;
      }
      assert.deepEqual(await callsOf(page, 'account_destinations'), [{}]);
    } finally {
      await page.context().close();
    }
  });

  test('the site address', async () => {
    const page = await openFixture(chromium);
    try {
      const sites = [
        { answer: { value: null }, site: defaultSite },
        { answer: { value: '' }, site: defaultSite },
        { answer: { value: ' \t\n' }, site: defaultSite },
        { answer: { value: 42 }, site: defaultSite },
        { answer: { error: 'The settings file cannot be read' }, site: defaultSite },
        { answer: { value: 'https://accounts.test///' }, site: 'https://accounts.test' },
        { answer: { value: ' https://accounts.test/path/ ' }, site: ' https://accounts.test/path/ ' },
        { answer: { value: 'http://127.0.0.1:8000/' }, site: 'http://127.0.0.1:8000' },
      ];
      for (const { answer, site } of sites) {
        await replan(page, { get_setting: answer });
        assert.equal(await member(page, 'site'), site, JSON.stringify(answer));
        assert.deepEqual(await callsOf(page, 'get_setting'), [{ key: 'accountSite' }]);
      }
    } finally {
      await page.context().close();
    }
  });

  test('without the desktop window\'s bridge', async () => {
    const page = await openFixture(chromium, { bridge: false });
    try {
      assert.deepEqual(await attempt(page, 'hub', 'Ulvanor Hub'), { failure: { message: 'this needs the desktop app' }, steps: [] });
      assert.deepEqual(
        await page.evaluate(async () => [await Account.refresh(), await Account.whoAmI(), await Account.destinations(), await Account.site(), await Account.signOut()]),
        [null, null, [], defaultSite, undefined],
      );
      assert.deepEqual(page.pageErrors, []);
    } finally {
      await page.context().close();
    }
  });
});
