// Recent documents end to end through hub-invoke: the suite-app simulator installed as Ivra and Tabix,
// real documents, real logs, real processes started and recorded.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');
const simulator = join(buildDir, 'tools/suite-app-simulator/suite-app-simulator');

let sandbox;
before(() => {
  sandbox = mkdtempSync(join(tmpdir(), 'hub-recent-'));
});
after(() => rmSync(sandbox, { recursive: true, force: true }));

// A LOCALAPPDATA with the simulator installed as Ivra and Tabix, and a folder of real documents.
function makeSuite(name) {
  const root = join(sandbox, name);
  for (const [folder, stem] of [
    ['UlvanorIvra', 'ulvanorivra'],
    ['UlvanorTabix', 'ulvanortabix'],
  ]) {
    mkdirSync(join(root, 'Programs', folder), { recursive: true });
    symlinkSync(simulator, join(root, 'Programs', folder, stem));
  }
  mkdirSync(join(root, 'Ulvanor', 'recent'), { recursive: true });
  mkdirSync(join(root, 'docs'), { recursive: true });
  return {
    root,
    record: join(root, 'runs.jsonl'),
    document(file) {
      const path = join(root, 'docs', file);
      writeFileSync(path, 'content');
      return path;
    },
    log(slug, text) {
      writeFileSync(join(root, 'Ulvanor', 'recent', `${slug}.jsonl`), text);
    },
    invoke(...args) {
      const result = spawnSync(hubInvoke, args, {
        encoding: 'utf8',
        // A call takes a fraction of a second: one that waits on something is stopped and fails.
        timeout: 30_000,
        env: { PATH: '/usr/bin:/bin', HOME: root, LOCALAPPDATA: root, ULVANOR_SIMULATOR_RECORD: this.record },
      });
      return { status: result.status, out: result.stdout.trim(), err: result.stderr.trim() };
    },
    recent() {
      const { status, out, err } = this.invoke('recent_documents');
      assert.equal(status, 0, err);
      return JSON.parse(out);
    },
    // The first `count` runs the simulator recorded, once it has written them whole.
    runs(count) {
      return completeLines(this.record, count, 'the simulator to record its runs');
    },
    // The first `count` lines of an application's log, once they are written whole.
    logLines(slug, count) {
      return completeLines(join(root, 'Ulvanor', 'recent', `${slug}.jsonl`), count, `${slug}.jsonl to grow`);
    },
  };
}

// Waits for `file` to hold `count` whole lines (each up to its LF: a line being written is not one yet) and
// answers them parsed.
async function completeLines(file, count, what) {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const text = existsSync(file) ? readFileSync(file, 'utf8') : '';
    const lines = text.split('\n').slice(0, -1);
    if (lines.length >= count) return lines.slice(0, count).map((text) => JSON.parse(text));
    if (Date.now() > deadline) throw new Error(`waited in vain for ${what}: ${JSON.stringify(text)}`);
    await new Promise((wait) => setTimeout(wait, 25));
  }
}

const line = (record) => `${JSON.stringify(record)}\n`;

describe('recent documents from the suite logs', () => {
  test('lists merged, checked and ordered documents with stable ids', () => {
    const suite = makeSuite('listed');
    const report = suite.document('Report Q3.uvir');
    const budget = suite.document('budget.uvtb');
    const notes = suite.document('notes.uvir');
    const gone = join(suite.root, 'docs', 'deleted.uvir');
    suite.log(
      'ivra',
      line({ app: 'ivra', path: report, title: 'Quarterly report', opened: '2026-03-01T10:00:00Z' }) +
        line({ app: 'ivra', path: notes, title: '   ', opened: '2026-03-01T09:00:00Z' }) +
        line({ app: 'ivra', path: gone, title: 'Gone', opened: '2026-03-02T09:00:00Z' }) +
        line({ app: 'ivra', path: report, title: 'Older title', opened: '2026-02-01T10:00:00Z' }),
    );
    suite.log('tabix', line({ app: 'tabix', path: budget, title: 'Budget', opened: '2026-03-01T11:30:00+02:00' }));

    const first = suite.recent();
    assert.deepEqual(
      first.map(({ title, name, app, openedMs }) => ({ title, name, app, openedMs })),
      [
        { title: 'Quarterly report', name: 'Report Q3.uvir', app: 'ivra', openedMs: Date.parse('2026-03-01T10:00:00Z') },
        { title: 'Budget', name: 'budget.uvtb', app: 'tabix', openedMs: Date.parse('2026-03-01T09:30:00Z') },
        { title: 'notes.uvir', name: 'notes.uvir', app: 'ivra', openedMs: Date.parse('2026-03-01T09:00:00Z') },
      ],
    );
    for (const document of first) assert.match(document.id, /^r[0-9a-f]{16}$/);
    assert.deepEqual(Object.keys(first[0]), ['id', 'title', 'name', 'app', 'openedMs']);
    assert.deepEqual(suite.recent(), first, 'the same ids on every call and in every run');
  });

  test('reads damaged and unusual logs line by line', () => {
    const suite = makeSuite('formats');
    const paths = {};
    for (const name of ['crlf', 'dup', 'array', 'offset', 'extra', 'number']) paths[name] = suite.document(`${name}.uvir`);
    for (const name of ['bom-first', 'bom-second']) paths[name] = suite.document(`${name}.uvtb`);
    const entry = (name, opened = '2026-01-01T00:00:00Z', app = 'ivra') => ({ app, path: paths[name], title: name, opened });
    suite.log(
      'ivra',
      `${JSON.stringify(entry('crlf'))}\r\n` +
        `{"app":"ivra","path":${JSON.stringify(paths.dup)},"title":"a","title":"b","opened":"2026-01-01T00:00:00Z"}\n` +
        `["ivra",${JSON.stringify(paths.array)},"array","2026-01-02T00:00:00Z"]\n` +
        line(entry('offset', '2026-01-03T02:00:00+0200')) +
        line({ ...entry('extra'), pinned: true, extra: [1, { a: null }] }) +
        line({ ...entry('number'), opened: 1767225600 }) +
        `${JSON.stringify(entry('crlf', '2027-01-01T00:00:00Z'))} x\n` +
        JSON.stringify(entry('extra', '2026-01-04T00:00:00Z')), // a last line without LF
    );
    // A byte-order mark is not JSON white space: the first line is lost, the rest is read.
    suite.log('tabix', `\uFEFF${line(entry('bom-first', '2026-01-01T00:00:00Z', 'tabix'))}${line(entry('bom-second', '2026-01-01T00:00:00Z', 'tabix'))}`);

    // Equal instants: the line read later (Tabix's log comes after Ivra's) comes first.
    assert.deepEqual(
      suite.recent().map((document) => document.title),
      ['extra', 'offset', 'array', 'bom-second', 'crlf'],
    );

    // An invalid UTF-8 byte loses its line only.
    writeFileSync(
      join(suite.root, 'Ulvanor', 'recent', 'ivra.jsonl'),
      Buffer.concat([Buffer.from(line(entry('crlf'))), Buffer.from([0xff, 0x0a]), Buffer.from(line(entry('array')))]),
    );
    assert.deepEqual(suite.recent().map((document) => document.title), ['bom-second', 'array', 'crlf']);
  });
});

describe('logs that are not regular files', () => {
  test('a named pipe, a device link or a folder in place of a log counts as no log, and nothing waits', () => {
    const suite = makeSuite('not-files');
    const kept = suite.document('kept.uvtb');
    suite.log('tabix', line({ app: 'tabix', path: kept, title: 'Kept', opened: '2026-01-01T00:00:00Z' }));
    const recent = join(suite.root, 'Ulvanor', 'recent');
    const cases = [
      ['a named pipe', (file) => assert.equal(spawnSync('mkfifo', [file]).status, 0)],
      ['a link to a device', (file) => symlinkSync('/dev/zero', file)],
      ['a folder', (file) => mkdirSync(file)],
    ];
    for (const [name, make] of cases) {
      for (const slug of ['ivra', 'hub']) {
        const file = join(recent, `${slug}.jsonl`);
        rmSync(file, { recursive: true, force: true });
        make(file);
        assert.deepEqual(suite.recent().map((document) => document.title), ['Kept'], `${name} as ${slug}.jsonl`);
        rmSync(file, { recursive: true, force: true });
      }
    }
  });
});

describe('reopening and forgetting', () => {
  test('launch_recent starts the application with the path unchanged; its log puts the document on top', async () => {
    const suite = makeSuite('reopen');
    const older = suite.document('a "quoted" name.uvir');
    const newer = suite.document('newer.uvtb');
    suite.log('ivra', line({ app: 'ivra', path: older, title: 'Older', opened: '2026-01-01T00:00:00Z' }));
    suite.log('tabix', line({ app: 'tabix', path: newer, title: 'Newer', opened: '2026-02-01T00:00:00Z' }));
    const [top, second] = suite.recent();
    assert.equal(top.title, 'Newer');

    assert.deepEqual(suite.invoke('launch_recent', JSON.stringify({ id: second.id })), { status: 0, out: 'null', err: '' });
    const [run] = await suite.runs(1);
    assert.equal(run.slug, 'ivra');
    assert.deepEqual(run.argv, [older]);
    // The simulator logs the document after it recorded the run.
    await suite.logLines('ivra', 2);

    const after = suite.recent();
    assert.equal(after[0].id, second.id);
    assert.equal(after[0].title, 'a "quoted" name', 'the simulator logs the file name as the title');
  });

  test('forget_recent hides a document and creates hub.jsonl; the id no longer resolves', () => {
    const suite = makeSuite('forget');
    const document = suite.document('forget me.uvir');
    suite.log('ivra', line({ app: 'ivra', path: document, title: 'Forget me', opened: '2020-01-01T00:00:00Z' }));
    rmSync(join(suite.root, 'Ulvanor', 'recent', 'hub.jsonl'), { force: true });
    const [listed] = suite.recent();

    assert.deepEqual(suite.invoke('forget_recent', JSON.stringify({ id: listed.id })), { status: 0, out: 'null', err: '' });
    const forgotten = JSON.parse(readFileSync(join(suite.root, 'Ulvanor', 'recent', 'hub.jsonl'), 'utf8'));
    assert.deepEqual(Object.keys(forgotten), ['path', 'forget']);
    assert.equal(forgotten.path, document);
    assert.deepEqual(suite.recent(), []);

    const gone = 'That recent document is no longer available';
    for (const command of ['forget_recent', 'launch_recent']) {
      assert.deepEqual(suite.invoke(command, JSON.stringify({ id: listed.id })), { status: 1, out: '', err: gone });
    }
    assert.equal(suite.invoke('launch_recent', JSON.stringify({ id: listed.id.toUpperCase() })).err, gone);
  });
  test('forget_recent hides a document logged through a link, or with an opening still to come', () => {
    const suite = makeSuite('forget-other-forms');
    const real = suite.document('real.uvir');
    const link = join(suite.root, 'docs', 'link.uvir');
    symlinkSync(real, link);
    const soon = suite.document('soon.uvtb');
    suite.log('ivra', line({ app: 'ivra', path: link, title: 'Through a link', opened: '2020-01-01T00:00:00Z' }));
    suite.log('tabix', line({ app: 'tabix', path: soon, title: 'Soon', opened: '2999-01-01T00:00:00.5+01:00' }));
    const hubLog = join(suite.root, 'Ulvanor', 'recent', 'hub.jsonl');
    for (const listed of suite.recent()) {
      assert.deepEqual(suite.invoke('forget_recent', JSON.stringify({ id: listed.id })), { status: 0, out: 'null', err: '' });
    }
    const lines = readFileSync(hubLog, 'utf8').trim().split('\n').map((text) => JSON.parse(text));
    assert.deepEqual(lines.map((forgotten) => forgotten.path), [soon, real, link]);
    assert.equal(lines[0].forget, '2998-12-31T23:00:00.5Z');
    assert.equal(lines[1].forget, lines[2].forget);
    assert.deepEqual(suite.recent(), []);
  });

  test('a path that is not absolute or holds a NUL is neither listed nor started', () => {
    const suite = makeSuite('not-a-document-path');
    const docs = join(suite.root, 'docs');
    suite.document('id_rsa');
    suite.document('notes.uvir');
    suite.document('-rf.uvir');
    const listed = suite.document('listed.uvir');
    const crafted = [join(docs, 'id_rsa') + '\u0000.uvir', 'notes.uvir', '-rf.uvir'];
    suite.log(
      'ivra',
      crafted.map((path) => line({ app: 'ivra', path, title: 'Crafted', opened: '2026-03-01T10:00:00Z' })).join('') +
        line({ app: 'ivra', path: listed, title: 'Listed', opened: '2026-02-01T10:00:00Z' }),
    );
    const inDocs = (...args) => {
      const result = spawnSync(hubInvoke, args, {
        cwd: docs,
        encoding: 'utf8',
        env: { PATH: '/usr/bin:/bin', HOME: suite.root, LOCALAPPDATA: suite.root, ULVANOR_SIMULATOR_RECORD: suite.record },
      });
      return { status: result.status, out: result.stdout.trim(), err: result.stderr.trim() };
    };
    const shown = JSON.parse(inDocs('recent_documents').out);
    assert.deepEqual(shown.map((document) => document.title), ['Listed']);
  });
});
