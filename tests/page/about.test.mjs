// The About panel (shell/about.js) in the Hub's account dialog, against a scripted about_info: the rows
// and report lines of a shipped, a development, a debug and a modified build, what it shows when it
// cannot ask, opening the fold again, and the copy button with the page's clock.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { useChromium } from './harness.mjs';
import { callsOf, openHub, settle, workingAnswers } from './app-host.mjs';

const notARepository = 'git failed: fatal: not a git repository (or any of the parent directories): .git';

const builds = {
  shipped: {
    app: 'Ulvanor Hub', version: '0.6.1', suiteVersion: '0.6.1', release: '0.6.1-r14', build: '', commit: '',
    commitDate: '', modified: false, gitState: notARepository, built: '', target: 'x86_64-pc-windows-msvc',
    profile: 'release', webkitgtk: '2.50.1',
  },
  development: {
    app: 'Ulvanor Hub', version: '0.6.1', suiteVersion: '0.6.1', release: '', build: '', commit: '3f2a9c1',
    commitDate: '2025-03-01T10:00:00+01:00', modified: false, gitState: '', built: 'yesterday',
    target: 'x86_64-linux-gnu', profile: 'release', webkitgtk: '2.50.1',
  },
  debug: {
    app: 'Ulvanor Hub', version: '0.6.1', suiteVersion: '0.6.1', release: '0.6.1-r14', build: '1204', commit: '3f2a9c1',
    commitDate: '', modified: false, gitState: '', built: '2025-03-02T08:30:00Z', target: 'x86_64-linux-gnu',
    profile: 'debug', webkitgtk: '2.50.1',
  },
  modified: {
    app: 'Ulvanor Hub', version: '0.6.1', suiteVersion: '0.6.1', release: '', build: '7', commit: '3f2a9c1',
    commitDate: '', modified: true, gitState: '', built: '', target: 'x86_64-linux-gnu', profile: 'relwithdebinfo',
    webkitgtk: '2.50.1',
  },
};

// The panel as text: the heading, then each facts list as [term, value] rows, and the copy button.
function panelOf(page) {
  return page.evaluate(() => {
    const body = document.getElementById('about-body');
    const rows = (list) => [...list.querySelectorAll('dt')].map((term) => [term.textContent, term.nextElementSibling.textContent]);
    const [summary, build] = body.querySelectorAll('dl.about-facts');
    return {
      heading: body.querySelector('p.about-app')?.textContent,
      summary: summary ? rows(summary) : null,
      buildSummary: body.querySelector('details.about-build > summary')?.textContent,
      buildOpen: body.querySelector('details.about-build')?.open,
      build: build ? rows(build) : null,
      copy: body.querySelector('button.about-copy')?.textContent,
      copyType: body.querySelector('button.about-copy')?.type,
    };
  });
}

const openFold = async (page) => {
  await page.evaluate(() => document.getElementById('accountDialog').showModal());
  await page.click('.about-fold > summary');
  await settle(page);
};

// As the page shows a date-time text: in the browser's own locale and zone.
const localDateTime = (page, text) =>
  page.evaluate((value) => new Date(value).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' }), text);

describe('the About panel', { timeout: 180_000 }, () => {
  const chromium = useChromium();
  const open = (answers, config = {}) => openHub(chromium.browser, chromium.server, { answers: workingAnswers(answers), ...config });

  test('shows each kind of build in its rows and report lines', async () => {
    const page = await open({});
    try {
      const userAgent = await page.evaluate(() => navigator.userAgent);
      const engine = /AppleWebKit\/[\d.]+/.exec(userAgent)[0].replace('/', ' ');
      const cases = [
        {
          name: 'shipped',
          summary: [['Suite', 'Ulvanor 0.6.1'], ['Release', '0.6.1-r14']],
          build: [['Commit', `unknown (${notARepository})`], ['Platform', 'x86_64-pc-windows-msvc'], ['webkitgtk', '2.50.1'], ['Engine', engine]],
          lines: ['Ulvanor 0.6.1 (0.6.1-r14)', `Build , commit unknown (${notARepository})`, 'Built  for x86_64-pc-windows-msvc (release)'],
        },
        {
          name: 'development',
          summary: [['Suite', 'Ulvanor 0.6.1'], ['Release', 'Development build']],
          build: [['Commit', '3f2a9c1'], ['Committed', await localDateTime(page, '2025-03-01T10:00:00+01:00')], ['Built', 'yesterday'], ['Platform', 'x86_64-linux-gnu'], ['webkitgtk', '2.50.1'], ['Engine', engine]],
          lines: ['Ulvanor 0.6.1, development build', 'Build , commit 3f2a9c1', 'Built yesterday for x86_64-linux-gnu (release)'],
        },
        {
          name: 'debug',
          summary: [['Suite', 'Ulvanor 0.6.1'], ['Release', '0.6.1-r14']],
          build: [['Build', '1204'], ['Commit', '3f2a9c1'], ['Built', await localDateTime(page, '2025-03-02T08:30:00Z')], ['Platform', 'x86_64-linux-gnu, debug build'], ['webkitgtk', '2.50.1'], ['Engine', engine]],
          lines: ['Ulvanor 0.6.1 (0.6.1-r14)', 'Build 1204, commit 3f2a9c1', 'Built 2025-03-02T08:30:00Z for x86_64-linux-gnu (debug)'],
        },
        {
          name: 'modified',
          summary: [['Suite', 'Ulvanor 0.6.1'], ['Release', 'Development build']],
          build: [['Build', '7'], ['Commit', '3f2a9c1 (with uncommitted changes)'], ['Platform', 'x86_64-linux-gnu, relwithdebinfo build'], ['webkitgtk', '2.50.1'], ['Engine', engine]],
          lines: ['Ulvanor 0.6.1, development build', 'Build 7, commit 3f2a9c1 with uncommitted changes', 'Built  for x86_64-linux-gnu (relwithdebinfo)'],
        },
      ];
      for (const c of cases) {
        await page.evaluate((record) => {
          window.hostScript.answers.about_info = { value: record };
          return window.UlvanorAbout.fill(document.getElementById('about-body'));
        }, builds[c.name]);
        assert.deepEqual(await panelOf(page), {
          heading: 'Ulvanor Hub 0.6.1',
          summary: c.summary,
          buildSummary: 'Build details',
          buildOpen: false,
          build: c.build,
          copy: 'Copy details',
          copyType: 'button',
        }, c.name);
        assert.deepEqual(await page.evaluate((record) => window.UlvanorAbout.lines(record), builds[c.name]),
          ['Ulvanor Hub 0.6.1', ...c.lines, 'webkitgtk 2.50.1', userAgent], c.name);
      }
    } finally {
      await page.context().close();
    }
  });

  test('says so in one sentence when it cannot ask or the answer fails', async () => {
    const cases = [
      { name: 'no command bridge', config: { bridge: false }, text: 'Build details are available in the desktop app.' },
      { name: 'about_info failing', answers: { about_info: { error: 'the record is gone' } }, text: 'The build details could not be read: the record is gone' },
    ];
    for (const c of cases) {
      const page = await openPage(c);
      try {
        await page.evaluate(() => window.UlvanorAbout.fill(document.getElementById('about-body')));
        const body = await page.evaluate(() => ({
          text: document.getElementById('about-body').textContent,
          elements: document.getElementById('about-body').children.length,
        }));
        assert.deepEqual(body, { text: c.text, elements: 0 }, c.name);
      } finally {
        await page.context().close();
      }
    }

    async function openPage(c) {
      return openHub(chromium.browser, chromium.server, { answers: workingAnswers(c.answers ?? {}), ...(c.config ?? {}) }, { waitForRender: !c.config });
    }
  });

  test('asks again each time the fold opens and shows one panel', async () => {
    const page = await open({ about_info: [{ value: builds.shipped }, { hold: true }, { value: builds.modified }] });
    try {
      await openFold(page);
      assert.equal((await panelOf(page)).summary[1][1], '0.6.1-r14');

      // An opening whose answer is overtaken by the next one draws nothing.
      await page.click('.about-fold > summary');
      await page.click('.about-fold > summary');
      await page.waitForFunction(() => window.hostScript.heldCount('about_info') === 1);
      await page.click('.about-fold > summary');
      await page.click('.about-fold > summary');
      await settle(page);
      await page.evaluate((record) => window.hostScript.release('about_info', { value: record }), builds.development);
      await settle(page);
      assert.equal((await callsOf(page, 'about_info')).length, 3);
      assert.equal(await page.locator('#about-body > .about-app').count(), 1);
      assert.deepEqual((await panelOf(page)).build[0], ['Build', '7']);
    } finally {
      await page.context().close();
    }
  });

  test('copies the report lines and returns the button 2 seconds after each click', async () => {
    const page = await open({ about_info: { value: builds.modified } });
    const label = () => page.textContent('.about-copy');
    // The clipboard answers in its own time, not the page clock's: a click is done once the button has
    // been relabelled.
    const copy = async () => {
      await page.evaluate(() => {
        const button = document.querySelector('.about-copy');
        window.copyRelabelled = new Promise((resolve) => {
          new MutationObserver((changes, observer) => {
            observer.disconnect();
            resolve();
          }).observe(button, { childList: true, characterData: true, subtree: true });
        });
      });
      await page.click('.about-copy');
      await page.evaluate(() => window.copyRelabelled);
    };
    try {
      await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: chromium.server.url });
      await page.clock.install();
      await openFold(page);
      // Time moves only as the test says.
      await page.clock.pauseAt(Date.now() + 60_000);
      await copy();
      assert.equal(await label(), 'Copied');
      const expected = await page.evaluate((record) => window.UlvanorAbout.lines(record).join('\n'), builds.modified);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);

      // A second click a second later gets its own return, and the first one's is not put off.
      await page.clock.runFor(1_000);
      await copy();
      assert.equal(await label(), 'Copied');
      await page.clock.runFor(999);
      assert.equal(await label(), 'Copied');
      await page.clock.runFor(1);
      assert.equal(await label(), 'Copy details');
      await page.clock.runFor(1_000);
      assert.equal(await label(), 'Copy details');

      await page.evaluate(() => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
      });
      await copy();
      assert.equal(await label(), 'Could not reach the clipboard');
      await page.clock.runFor(2_000);
      assert.equal(await label(), 'Copy details');
    } finally {
      await page.context().close();
    }
  });
});
