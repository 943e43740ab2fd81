// The Debian package on a real system: installed with apt on this machine, the installed ulvanor-hub
// started the way the launcher starts it, and the package removed again without a trace. Needs root (CI
// runs as root) and an X display (tests/package/run.sh starts Xvfb). A copy of the package that was
// installed before the tests is left alone: the tests refuse to replace it.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { access, mkdir, readdir, readFile, readlink } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeHubEnvironment, stopHub } from '../e2e/hub.js';
import { waitFor } from '../e2e/webdriver.js';
import { iconSizes, visibleWindowsOf, windowClass } from '../e2e/x11.js';
import { packageFile, programName, run, succeed } from './package.js';

const iconCache = '/usr/share/icons/hicolor/icon-theme.cache';
const apt = (...args) =>
  run('apt-get', ['-o', 'DPkg::Lock::Timeout=600', '-y', '-q', ...args], {
    deadlineMs: 600_000,
    env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' },
  });

const exists = (file) => access(file).then(() => true, () => false);

async function packageStatus(name) {
  const { status, stdout } = await run('dpkg-query', ['-W', '-f=${Status}', name]);
  return status === 0 ? stdout : 'unknown';
}

async function everythingUnderUsr() {
  const listing = await succeed('find', ['/usr', '-xdev'], { deadlineMs: 120_000 });
  return new Set(listing.split('\n').filter(Boolean));
}

async function iconCacheNames(identifier) {
  const cache = await readFile(iconCache).catch(() => Buffer.alloc(0));
  return cache.includes(Buffer.from(`${identifier}\0`));
}

describe('the installed package', { timeout: 900_000 }, () => {
  let name;
  let identifier;
  let paths; // what the package puts on the system, files and folders, as absolute paths
  let usrBefore; // everything under /usr before the package came
  let installedByUs = false;
  let environment;
  let hub;

  before(async () => {
    assert.equal(process.getuid(), 0, 'installing the package needs root (CI runs the tests as root)');
    name = (await succeed('dpkg-deb', ['--field', packageFile, 'Package'])).trim();
    const before = await packageStatus(name);
    assert.doesNotMatch(before, /install ok/, `${name} is installed on this machine already; the tests would replace it`);
    const listing = await succeed('dpkg-deb', ['--contents', packageFile]);
    paths = listing.trim().split('\n')
      .map((line) => line.split(/\s+/).slice(5).join(' ').replace(/^\./, '').replace(/\/$/, ''))
      .filter(Boolean);
    const entry = paths.find((item) => /^\/usr\/share\/applications\/[^/]+\.desktop$/.test(item));
    identifier = path.basename(entry, '.desktop');
    usrBefore = await everythingUnderUsr();
    environment = await makeHubEnvironment();
  });

  after(async () => {
    await stopHub(hub);
    await environment?.remove();
    if (installedByUs && /install ok/.test(await packageStatus(name))) await apt('purge', name);
  });

  test('installs with apt, the launcher entry and icons in place and the icon cache refreshed', async () => {
    assert.equal(await iconCacheNames(identifier), false, 'the icon cache does not know the Hub yet');
    installedByUs = true;
    const installed = await apt('install', '--no-install-recommends', path.resolve(packageFile));
    assert.equal(installed.status, 0, installed.output);
    assert.equal(await packageStatus(name), 'install ok installed');
    for (const item of paths) assert.ok(await exists(item), `${item} is on the system`);
    // The hicolor theme's dpkg trigger rebuilt the icon cache with the Hub's icons in it.
    assert.equal(await iconCacheNames(identifier), true, `${iconCache} names ${identifier}`);
  });

  test(`${programName} from /usr/bin opens its window under the identifier, with the logo as its icon`, async () => {
    // As the launcher entry starts it: its Exec names the program, which is looked up on PATH. HOME is an
    // empty folder of the test's own: everything the Hub keeps goes into the base directories.
    const home = path.join(environment.root, 'home');
    await mkdir(home);
    const env = { ...environment.env, HOME: home };
    hub = spawn(programName, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    for (const stream of [hub.stdout, hub.stderr]) stream.on('data', (chunk) => (output += chunk));
    hub.on('error', (error) => (output += String(error)));
    const [windowId] = await waitFor(async () => {
      if (hub.exitCode !== null) throw new Error(`${programName} exited with ${hub.exitCode}:\n${output}`);
      const ids = await visibleWindowsOf(hub.pid);
      return ids.length > 0 ? ids : null;
    }, { deadlineMs: 30_000, what: 'the Hub window' });
    assert.equal(await readlink(`/proc/${hub.pid}/exe`), `/usr/bin/${programName}`);

    assert.deepEqual(await windowClass(windowId), [identifier, identifier]);
    const entry = await readFile(`/usr/share/applications/${identifier}.desktop`, 'utf8');
    assert.match(entry, new RegExp(`^StartupWMClass=${identifier.replaceAll('.', '\\.')}$`, 'm'));
    assert.deepEqual(await iconSizes(windowId), ['32x32', '64x64', '128x128', '256x256']);

    // Its settings, the page's storage and the web view's caches, each in its base directory's folder
    // named by the identifier; the home folder itself stays empty.
    const folders = ['XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME'].map((name) => path.join(env[name], identifier));
    await waitFor(async () => (await Promise.all(folders.map(exists))).every(Boolean), {
      deadlineMs: 20_000,
      what: `the Hub's folders ${folders.join(', ')}`,
    });
    assert.deepEqual(await readdir(home), []);

    hub.kill('SIGTERM');
    await once(hub, 'exit');
  });

  test('removes with apt, leaving nothing behind under /usr and the icon cache without the Hub', async () => {
    const removed = await apt('remove', name);
    assert.equal(removed.status, 0, removed.output);
    assert.doesNotMatch(await packageStatus(name), /install ok|config-files/);
    const left = [...(await everythingUnderUsr())].filter((item) => !usrBefore.has(item));
    assert.deepEqual(left, []);
    assert.equal(await iconCacheNames(identifier), false, `${iconCache} no longer names ${identifier}`);
  });
});
