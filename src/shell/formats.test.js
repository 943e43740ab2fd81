import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  acceptList, appForFile, APPS, baseName, extensionOf, FORMATS, formatForFile, formatForMime,
  formatsForApp, safeFileName, stem, withExtension,
} from './formats.js';

test('file names split into folder, stem and extension on either separator', () => {
  const cases = [
    { path: 'report.ivd', base: 'report.ivd', stem: 'report', ext: 'ivd' },
    { path: '/home/ana/Q3 plan.TBX', base: 'Q3 plan.TBX', stem: 'Q3 plan', ext: 'tbx' },
    { path: 'C:\\Users\\ana\\deck.final.mvp', base: 'deck.final.mvp', stem: 'deck.final', ext: 'mvp' },
    { path: 'mixed\\sep/notes.md', base: 'notes.md', stem: 'notes', ext: 'md' },
    { path: '.profile', base: '.profile', stem: '.profile', ext: '' },
    { path: 'README', base: 'README', stem: 'README', ext: '' },
    { path: 'trailing.', base: 'trailing.', stem: 'trailing', ext: '' },
    { path: 'dir.d/file', base: 'file', stem: 'file', ext: '' },
    { path: '', base: '', stem: '', ext: '' },
    { path: undefined, base: '', stem: '', ext: '' },
  ];
  for (const c of cases) {
    assert.equal(baseName(c.path), c.base, `base of ${c.path}`);
    assert.equal(stem(c.path), c.stem, `stem of ${c.path}`);
    assert.equal(extensionOf(c.path), c.ext, `extension of ${c.path}`);
  }
});

test('files and media types lead to the application that opens them', () => {
  const cases = [
    { file: 'letter.ivd', app: 'ivra' },
    { file: 'letter.IVT', app: 'ivra' },
    { file: 'export.csv', app: 'tabix' },
    { file: 'slides.mvp', app: 'morva' },
    { file: 'stock.kzd', app: 'kezzo' },
    { file: 'thesis.bib', app: 'rufto' },
    { file: 'todo.markdown', app: 'qd' },
    { file: 'launch.pmp', app: 'pomra' },
    { file: 'scan.pdf', app: 'wendal' },
    { file: 'photo.jpeg', app: null },
    { file: 'pdf', app: null },
  ];
  for (const { file, app } of cases) assert.equal(appForFile(file), app, file);

  assert.equal(formatForMime('Text/Markdown; charset=UTF-8')?.extension, 'md');
  assert.equal(formatForMime('application/pdf').app, 'wendal');
  assert.equal(formatForMime('image/png'), null);
  assert.equal(formatForMime(undefined), null);
});

test('every format round-trips through its extension and media type', () => {
  for (const f of FORMATS) {
    assert.ok(f.app in APPS, `${f.extension} belongs to a known application`);
    assert.equal(formatForFile(withExtension('Draft', f.extension)), f);
    assert.equal(formatForMime(f.mime).app, f.app, f.mime);
  }
  assert.equal(new Set(FORMATS.map((f) => f.extension)).size, FORMATS.length, 'extensions are unique');
  for (const slug of Object.keys(APPS)) {
    assert.ok(formatsForApp(slug).length > 0, `${slug} opens something`);
  }
});

test('acceptList names extensions then media types, once each', () => {
  assert.equal(acceptList('qd'), '.md,.markdown,text/markdown');
  assert.equal(acceptList('wendal'), '.pdf,application/pdf');
  assert.equal(acceptList('nobody'), '');
});

test('withExtension replaces or adds the extension and keeps the folder', () => {
  const cases = [
    { path: 'notes.md', ext: 'pdf', out: 'notes.pdf' },
    { path: 'C:\\docs\\plan.v2.ivd', ext: 'pdf', out: 'C:\\docs\\plan.v2.pdf' },
    { path: '/tmp/README', ext: 'md', out: '/tmp/README.md' },
    { path: 'dir.d/file', ext: 'ivd', out: 'dir.d/file.ivd' },
  ];
  for (const { path, ext, out } of cases) assert.equal(withExtension(path, ext), out);
});

test('safeFileName gives names every platform can store', () => {
  const cases = [
    { title: 'Quarterly plan', name: 'Quarterly plan' },
    { title: 'Q3: "Wins" / <Losses>?', name: 'Q3_ _Wins_ _ _Losses__' },
    { title: 'a\\b|c*d', name: 'a_b_c_d' },
    { title: 'tab\there\nnewline', name: 'tab_here_newline' },
    { title: '  Draft... ', name: 'Draft' },
    { title: 'Draft.\u00a0', name: 'Draft' },
    { title: 'CON', name: '_CON' },
    { title: 'lpt1.txt', name: '_lpt1.txt' },
    { title: 'console', name: 'console' },
    { title: ' . . ', name: 'Untitled' },
    { title: '', name: 'Untitled' },
    { title: null, name: 'Untitled' },
  ];
  for (const { title, name } of cases) {
    assert.equal(safeFileName(title), name, JSON.stringify(title));
    assert.equal(safeFileName(name), name, `${name} is already safe`);
  }
  assert.equal(safeFileName('', 'Sheet 1'), 'Sheet 1');
});
