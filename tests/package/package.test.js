// The Debian package as built (tools/make-package.sh): what lintian says of it, what it would put on the
// machine, and the dependencies dpkg-shlibdeps worked out for it.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { packageFile, programName, run, succeed } from './package.js';

const field = async (name) => (await succeed('dpkg-deb', ['--field', packageFile, name])).trim();

describe('the Debian package', { timeout: 300_000 }, () => {
  test('lintian reports no error', async () => {
    // lintian's overrides, if the package ever needs one, ship in the package with the reason beside them.
    const { status, output } = await run('lintian', ['--fail-on', 'error', '--display-info', packageFile], {
      deadlineMs: 280_000,
    });
    const errors = output.split('\n').filter((line) => line.startsWith('E:'));
    assert.deepEqual(errors, []);
    assert.equal(status, 0, output);
  });

  test('installs only under /usr, owned by root, programs executable and everything else read-only', async () => {
    const listing = await succeed('dpkg-deb', ['--contents', packageFile]);
    const entries = listing.trim().split('\n').map((line) => {
      const [mode, owner, , , , name] = line.split(/\s+/);
      return { mode, owner, name };
    });
    const misplaced = entries.filter(({ name }) => !name.startsWith('./usr/') && name !== './');
    assert.deepEqual(misplaced, []);
    const wrongOwner = entries.filter(({ owner }) => owner !== 'root/root');
    assert.deepEqual(wrongOwner, []);
    const expectedMode = ({ mode, name }) =>
      mode.startsWith('d') || name === `./usr/bin/${programName}` ? mode.slice(0, 1) + 'rwxr-xr-x' : '-rw-r--r--';
    const wrongMode = entries.filter((entry) => entry.mode !== expectedMode(entry));
    assert.deepEqual(wrongMode, []);
  });

  test('depends on the libraries the program links, found by dpkg-shlibdeps', async () => {
    const depends = (await field('Depends')).split(/,\s*/).map((dependency) => dependency.split(' ')[0]);
    for (const library of ['libc6', 'libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libsecret-1-0', 'libcurl4']) {
      assert.ok(depends.includes(library), `${library} in Depends: ${depends.join(', ')}`);
    }
  });
});
