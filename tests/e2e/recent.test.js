// The Hub on a lived-in machine (a sandbox from tools/demo/make-sandbox.mjs): the installed applications
// and recent documents it shows, and what pressing them starts. The suite-app simulator stands in for
// every application and records each run it makes; hub-invoke answers as the Hub's own command table.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, realpath, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { documents, makeSandbox } from '../../tools/demo/make-sandbox.mjs';
import { hubInvokeBinary, openHub, simulatorBinary } from './hub.js';
import { waitFor } from './webdriver.js';

const execFileAsync = promisify(execFile);

const HOUR = 3_600_000;
const MARKUP_TITLE = '<img src=x onerror=alert(1)>';
const markupDocument = { app: 'qd', file: 'Notes/Pasted Title.md', title: MARKUP_TITLE, ago: [6 * HOUR] };

// The page refreshes its lists every 15 s while it is visible.
const NEXT_REFRESH_MS = 25_000;

describe('the Hub on a lived-in machine', { timeout: 300_000 }, () => {
  let hub;
  let sandbox;
  let env;
  let runsFile;

  before(async () => {
    // Resolved, so the paths in the logs are the ones the simulator writes back after a reopen.
    const root = await realpath(await mkdtemp(path.join(os.tmpdir(), 'hub-e2e-sandbox-')));
    const remove = () => rm(root, { recursive: true, force: true });
    try {
      sandbox = makeSandbox(root, {
        simulator: simulatorBinary,
        hubInvoke: hubInvokeBinary,
        documents: [...documents, markupDocument],
      });
      runsFile = path.join(root, 'simulator-runs.jsonl');
      env = { ...process.env, ...sandbox.environment, ULVANOR_SIMULATOR_RECORD: runsFile };
    } catch (error) {
      await remove();
      throw error;
    }
    hub = await openHub({ environment: { env, remove } });
    await waitFor(async () => (await rows()).length > 0, { what: 'the recent documents' });
  });
  after(() => hub?.close());

  // What the Hub's command table answers in the sandbox right now.
  async function invoke(command, args) {
    const argv = args === undefined ? [command] : [command, JSON.stringify(args)];
    const { stdout } = await execFileAsync(hubInvokeBinary, argv, { env, timeout: 10_000, encoding: 'utf8' });
    return JSON.parse(stdout);
  }

  // The runs the simulator recorded so far (each line once it is whole), without their working folder.
  async function simulatorRuns() {
    const text = await readFile(runsFile, 'utf8').catch(() => '');
    return text.split('\n').slice(0, -1).map((line) => {
      const { slug, argv } = JSON.parse(line);
      return { slug, argv };
    });
  }

  // The runs that `act` caused, so that one press starting an application twice shows: once its first run
  // is recorded, an application no test presses is started here, and the runs before that one's are
  // the press's. A second start by the press is made before the first one is recorded.
  async function runsCausedBy(act) {
    const earlier = (await simulatorRuns()).length;
    await act();
    await waitFor(async () => (await simulatorRuns()).length > earlier, { what: 'the simulator to record a run' });
    const pressed = ['ivra', 'morva', 'wendal', 'rufto'];
    const marker = sandbox.expected.installed.find((slug) => !pressed.includes(slug));
    assert.ok(marker, 'no installed application is left to mark the end of the runs');
    assert.equal(await invoke('launch_app', { slug: marker }), null);
    const runs = await waitFor(async () => {
      const now = (await simulatorRuns()).slice(earlier);
      const end = now.findIndex((run) => run.slug === marker);
      return end >= 0 ? now.slice(0, end) : null;
    }, { what: 'the marking run' });
    return runs;
  }

  function rows() {
    return hub.session.executeSync(`return Array.from(document.querySelectorAll('#recentTable .recent-row'), (row) => ({
      id: row.dataset.recent,
      title: row.querySelector('.document-name strong').innerText,
      name: row.querySelector('.document-name small').innerText,
      opened: row.querySelector('.recent-time').innerText,
    }))`);
  }

  // The page's timed refresh draws the lists again, and can do so between finding a control and clicking
  // it. WebDriver then refuses the click without clicking, and the control drawn in its place is the one
  // a person would press.
  async function press(css) {
    for (let attempt = 1; ; attempt += 1) {
      try {
        await hub.session.click(await hub.session.findElement(css));
        return;
      } catch (error) {
        if (error.error !== 'stale element reference' || attempt === 3) throw error;
      }
    }
  }

  const documentPath = (file) => path.join(sandbox.documentsFolder, file);
  const placedFile = (title) => documents.find((document) => document.title === title).file;
  const idOf = async (title) => (await rows()).find((row) => row.title === title).id;

  describe('shows the installed applications', () => {
    const places = [
      { where: 'as cards', css: '#appCards .app-card > button:first-child', label: 'strong' },
      { where: 'in the sidebar', css: '#appNav [data-launch]', label: 'span' },
    ];
    for (const { where, css, label } of places) {
      test(where, async () => {
        const shown = await hub.session.executeSync(`return Array.from(document.querySelectorAll(arguments[0]),
          (item) => ({ slug: item.dataset.launch, name: item.querySelector(arguments[1]).innerText }))`, [css, label]);
        const installed = await invoke('installed_apps');
        assert.deepEqual(installed.map(({ slug }) => slug), sandbox.expected.installed);
        assert.deepEqual(shown, installed.map(({ slug, name }) => ({ slug, name })));
      });
    }
  });

  test('lists the recent documents in the order the command table gives them', async () => {
    const listed = await invoke('recent_documents');
    assert.deepEqual(listed.map(({ title }) => title), sandbox.expected.recent.map(({ title }) => title));
    const shown = (await rows()).map(({ id, title, name }) => ({ id, title, name }));
    assert.deepEqual(shown, listed.map(({ id, title, name }) => ({ id, title, name })));
  });

  test('shows a title written as markup as text', async () => {
    const id = await idOf(MARKUP_TITLE);
    const shown = await hub.session.executeSync(`const row = document.querySelector('#recentTable [data-recent="' + arguments[0] + '"]');
      const title = row.querySelector('.document-name strong');
      return {
        title: title.textContent,
        elementsInTitle: title.children.length,
        images: Array.from(document.querySelectorAll('img'), (image) => image.getAttribute('src')),
      };`, [id]);
    const pageImage = /^\.\/(assets\/[a-z]+\.png|logo\.svg)$/;
    assert.deepEqual({ ...shown, images: shown.images.filter((source) => !pageImage.test(source)) }, {
      title: MARKUP_TITLE,
      elementsInTitle: 0,
      images: [],
    });
  });

  describe('pressing an application starts it without a document', () => {
    const controls = [
      { what: 'a card', slug: 'ivra', css: '#appCards .app-card > button[data-launch="ivra"]' },
      { what: "a card's new-document button", slug: 'morva', css: '#appCards .new-button[data-launch="morva"]' },
      { what: 'a sidebar entry', slug: 'wendal', css: '#appNav [data-launch="wendal"]' },
    ];
    for (const { what, slug, css } of controls) {
      test(what, async () => {
        assert.deepEqual(await runsCausedBy(() => press(css)), [{ slug, argv: [] }]);
      });
    }
  });

  describe('pressing a recent document reopens it, and it comes first after the next refresh', () => {
    const documentsToReopen = [
      { via: 'its row', title: 'Product Launch — Spring Edition', app: 'morva', control: '.recent-row' },
      { via: 'its open button, for a folder document', title: 'Thesis Sources', app: 'rufto', control: '.row-more' },
    ];
    for (const { via, title, app, control } of documentsToReopen) {
      test(via, async () => {
        const id = await idOf(title);
        assert.notEqual((await rows())[0].id, id, 'the document is first already');
        const runs = await runsCausedBy(() => press(`#recentTable ${control}[data-recent="${id}"]`));
        assert.deepEqual(runs, [{ slug: app, argv: [documentPath(placedFile(title))] }]);
        const [first] = await waitFor(async () => {
          const now = await rows();
          return now[0].id === id ? now : null;
        }, { deadlineMs: NEXT_REFRESH_MS, what: 'the reopened document to come first' });
        assert.equal(first.opened, 'Just now');
      });
    }
  });

  test('forgetting a document removes its row, says so, and keeps it forgotten', async () => {
    const ids = async () => (await rows()).map((row) => row.id);
    const id = await idOf('Reading List');
    const others = (await ids()).filter((shown) => shown !== id);
    // Every showing of the toast is noted as it happens: it hides again after a while, which a slow look
    // could miss.
    await hub.session.executeSync(`const toast = document.getElementById('toast');
      window.__toastsShown = [];
      new MutationObserver(() => {
        if (toast.classList.contains('show')) window.__toastsShown.push(toast.textContent);
      }).observe(toast, { attributes: true, childList: true, characterData: true, subtree: true });`);
    await press(`#recentTable .forget-recent[data-forget="${id}"]`);
    await waitFor(async () => !(await ids()).includes(id), { what: 'the row to go' });
    assert.deepEqual(await ids(), others);
    await waitFor(() => hub.session.executeSync('return window.__toastsShown.length > 0'), { what: 'the toast' });
    assert.deepEqual(await hub.session.executeSync('return [...new Set(window.__toastsShown)]'), ['Removed from recent documents.']);
    assert.ok(!(await invoke('recent_documents')).some((document) => document.id === id));
  });
});
