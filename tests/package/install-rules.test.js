// What `cmake --install` lays out for a desktop: the program, its launcher entry, its icons in the hicolor
// theme and its metainfo, all named by the one application identifier, and each accepted by the validator
// a desktop or a software centre would apply.

import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { buildDir, desktopEntry, pngSize, programName, projectVersion, repoRoot, run, succeed } from './package.js';

const iconSizes = [32, 64, 128, 256, 512];

async function filesUnder(folder, prefix = '') {
  const files = [];
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const relative = path.posix.join(prefix, entry.name);
    if (entry.isDirectory()) files.push(...(await filesUnder(path.join(folder, entry.name), relative)));
    else files.push(relative);
  }
  return files.sort();
}

describe('cmake --install', { timeout: 120_000 }, () => {
  let prefix;
  let identifier;
  const installed = (relative) => path.join(prefix, relative);

  before(async () => {
    prefix = await mkdtemp(path.join(os.tmpdir(), 'hub-install-'));
    await succeed('cmake', ['--install', buildDir, '--prefix', prefix]);
    const entries = await readdir(installed('share/applications'));
    assert.equal(entries.length, 1, `one launcher entry, not ${entries.join(', ')}`);
    identifier = path.basename(entries[0], '.desktop');
  });
  after(() => prefix && rm(prefix, { recursive: true, force: true }));

  test('lays out the program, launcher entry, metainfo, icons and documents, named by the identifier', async () => {
    assert.match(identifier, /^[a-z0-9]+(\.[a-z0-9-]+)+$/, 'a reverse-domain name');
    const expected = [
      `bin/${programName}`,
      `share/applications/${identifier}.desktop`,
      `share/metainfo/${identifier}.metainfo.xml`,
      ...iconSizes.map((size) => `share/icons/hicolor/${size}x${size}/apps/${identifier}.png`),
      `share/icons/hicolor/scalable/apps/${identifier}.svg`,
      `share/man/man1/${programName}.1.gz`,
      `share/doc/${programName}/copyright`,
      `share/doc/${programName}/changelog.gz`,
    ].sort();
    assert.deepEqual(await filesUnder(prefix), expected);
  });

  test('puts each icon size in the folder of its size, and the logo as the scalable icon', async () => {
    for (const size of iconSizes) {
      const file = installed(`share/icons/hicolor/${size}x${size}/apps/${identifier}.png`);
      assert.deepEqual(await pngSize(file), { width: size, height: size }, file);
    }
    assert.equal(
      await readFile(installed(`share/icons/hicolor/scalable/apps/${identifier}.svg`), 'utf8'),
      await readFile(path.join(repoRoot, 'src/logo.svg'), 'utf8'),
    );
  });

  describe('the launcher entry', () => {
    const entryFile = () => installed(`share/applications/${identifier}.desktop`);

    test('passes desktop-file-validate without a warning', async () => {
      const { status, output } = await run('desktop-file-validate', [entryFile()]);
      assert.equal(status, 0, output);
      assert.equal(output.trim(), '', 'no warnings or hints');
    });

    test('names the icon and the window class by the identifier, and starts the installed program', async () => {
      const entry = await desktopEntry(entryFile());
      assert.deepEqual(
        {
          Type: entry.Type,
          Name: entry.Name,
          Icon: entry.Icon,
          StartupWMClass: entry.StartupWMClass,
          Exec: entry.Exec,
          Categories: entry.Categories,
        },
        {
          Type: 'Application',
          Name: 'Ulvanor Hub',
          Icon: identifier,
          StartupWMClass: identifier,
          Exec: programName,
          Categories: 'Office;',
        },
      );
      assert.ok(entry.Comment, 'a comment for the launcher');
    });
  });

  describe('the metainfo', () => {
    const metainfoFile = () => installed(`share/metainfo/${identifier}.metainfo.xml`);

    test('passes appstreamcli validate --no-net', async () => {
      const { status, output } = await run('appstreamcli', ['validate', '--no-net', '--pedantic', metainfoFile()]);
      assert.equal(status, 0, output);
      assert.match(output, /Validation was successful/, output);
    });

    test('is the component of the launcher entry, with this version as its release', async () => {
      const xml = await readFile(metainfoFile(), 'utf8');
      const text = (pattern) => pattern.exec(xml)?.[1];
      assert.deepEqual(
        {
          id: text(/<id>([^<]*)<\/id>/),
          launchable: text(/<launchable type="desktop-id">([^<]*)<\/launchable>/),
          binary: text(/<binary>([^<]*)<\/binary>/),
          release: text(/<release version="([^"]*)"/),
          rating: text(/<content_rating type="([^"]*)"/),
        },
        {
          id: identifier,
          launchable: `${identifier}.desktop`,
          binary: programName,
          release: await projectVersion(),
          rating: 'oars-1.1',
        },
      );
    });

    test("shows the demo's screenshot, kept in the repository, at its own size", async () => {
      const xml = await readFile(metainfoFile(), 'utf8');
      const image = /<image type="source" width="(\d+)" height="(\d+)">([^<]*)<\/image>/.exec(xml);
      assert.ok(image, 'a source image with its size');
      const kept = path.join(repoRoot, 'hub/desktop/screenshots', path.posix.basename(new URL(image[3]).pathname));
      const { width, height } = await pngSize(kept);
      assert.deepEqual({ width: Number(image[1]), height: Number(image[2]) }, { width, height });
      assert.equal(new URL(image[3]).protocol, 'https:');
    });
  });
});
