// The About fold of the real window: it names the commit this build was made from, and "Copy details"
// puts the report lines on the X clipboard, where any other program reads them.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { openHub, repoRoot } from './hub.js';
import { waitFor } from './webdriver.js';
import { run } from './x11.js';

const git = async (...args) => (await promisify(execFile)('git', ['-C', repoRoot, ...args], { encoding: 'utf8' })).stdout;

// The Commit row as the panel words it for this checkout. The stamp is read when the program is built, so
// the tree must not have changed since the last build.
async function expectedCommitRow() {
  try {
    const commit = (await git('rev-parse', 'HEAD')).trim();
    const modified = (await git('--no-optional-locks', 'status', '--porcelain')).trim() !== '';
    return { text: commit + (modified ? ' (with uncommitted changes)' : '') };
  } catch {
    return { prefix: 'unknown (git failed' };
  }
}

describe('the About fold', { timeout: 120_000 }, () => {
  let hub;

  before(async () => {
    hub = await openHub();
    await hub.session.click(await hub.session.findElement('#profileButton'));
    await hub.session.click(await hub.session.findElement('.about-fold > summary'));
    await waitFor(() => hub.session.executeSync("return document.querySelector('#about-body .about-copy') !== null"), {
      what: 'the About panel',
    });
  });
  after(() => hub?.close());

  const rows = () => hub.session.executeSync(`return Object.fromEntries(
    Array.from(document.querySelectorAll('#about-body dt'), (term) => [term.textContent, term.nextElementSibling.textContent]))`);

  test("shows this build's commit and the WebKitGTK it runs on", async () => {
    const shown = await rows();
    const expected = await expectedCommitRow();
    if (expected.text) assert.equal(shown.Commit, expected.text, 'rebuild after changing the tree: the stamp is taken at build time');
    else assert.ok(shown.Commit.startsWith(expected.prefix), shown.Commit);
    assert.match(shown.webkitgtk, /^\d+\.\d+\.\d+$/);
    assert.match(shown.Engine, /^AppleWebKit [\d.]+$/);
    assert.match(shown.Platform, /-linux-gnu/);
    assert.equal(await hub.session.executeSync("return document.querySelector('#about-body .about-app').textContent"), 'Ulvanor Hub 0.6.1');
  });

  test('copies the report lines to the X clipboard', async () => {
    const expected = await hub.session.evaluate("UlvanorHost.invoke('about_info').then((record) => UlvanorAbout.lines(record).join('\\n'))");
    await hub.session.click(await hub.session.findElement('#about-body .about-copy'));
    await waitFor(() => hub.session.executeSync("return document.querySelector('#about-body .about-copy').textContent === 'Copied'"), {
      what: 'the copy button to say Copied',
    });
    assert.equal(await run('xclip', ['-o', '-selection', 'clipboard']), expected);
  });
});
