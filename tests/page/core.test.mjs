// The page's pure functions, without a browser.
//
// Due labels depend on the local time zone. Node reads process.env.TZ again whenever it is assigned, and
// each test file runs in a process of its own, so the due-label cases set TZ themselves and build their
// dates from local calendar fields in that zone.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { dueLabel, filterHub, greetingFor, initials, normaliseHubSummary, relativeOpened } from '../../src/core.js';

describe('filterHub', () => {
  const apps = [
    { slug: 'ivra', name: 'Ivra', description: 'Documents and letters', installed: true },
    { slug: 'tabix', name: 'Tabix', description: 'Spreadsheets', installed: true },
    { slug: 'morva', name: 'Morva', description: 'Slides with a stable table', installed: true },
  ];
  const recents = [
    { id: 'r1', title: 'Budget', name: 'Budget.uvtb', app: 'tabix', openedMs: 1 },
    { id: 'r2', title: 'Letter', name: 'Letter.uvir', app: 'ivra', openedMs: 2 },
    { id: 'r3', title: 'Plan', name: 'Plan.uvtb', app: 'tabix', openedMs: 3 },
    { id: 'r4', title: 'ÉTÉ notes', name: 'ete.md', app: 'qd', openedMs: 4 },
  ];
  const slugs = (list) => list.map((app) => app.slug);
  const ids = (list) => list.map((item) => item.id);

  const cases = [
    { name: 'an empty query keeps everything', query: '', apps: ['ivra', 'tabix', 'morva'], recents: ['r1', 'r2', 'r3', 'r4'] },
    { name: 'an absent query keeps everything', query: undefined, apps: ['ivra', 'tabix', 'morva'], recents: ['r1', 'r2', 'r3', 'r4'] },
    { name: 'spaces alone keep everything', query: '   ', apps: ['ivra', 'tabix', 'morva'], recents: ['r1', 'r2', 'r3', 'r4'] },
    // "tab" is also inside Morva's description: descriptions count for apps.
    { name: 'trimmed, case-blind, by slug and description', query: '  TAB ', apps: ['tabix', 'morva'], recents: ['r1', 'r3'] },
    { name: 'recents match the file name', query: '.uvir', apps: [], recents: ['r2'] },
    { name: 'recents match the slug, not the display name', query: 'qd', apps: [], recents: ['r4'] },
    { name: 'lower-casing beyond ASCII', query: 'été', apps: [], recents: ['r4'] },
    { name: 'nothing matches', query: 'zzz', apps: [], recents: [] },
  ];
  for (const { name, query, apps: wantApps, recents: wantRecents } of cases) {
    test(name, () => {
      const result = filterHub(apps, recents, query);
      assert.deepEqual(slugs(result.apps), wantApps);
      assert.deepEqual(ids(result.recents), wantRecents);
    });
  }

  test('absent fields read as empty text instead of failing', () => {
    const result = filterHub([{ slug: 'x' }], [{ id: 'r9', app: 'x' }], 'x');
    assert.deepEqual(slugs(result.apps), ['x']);
    assert.deepEqual(ids(result.recents), ['r9']);
  });
});

describe('relativeOpened', () => {
  const now = 1_750_000_000_000;
  const cases = [
    [0, 'Just now'],
    [59_999, 'Just now'],
    [60_000, '1 minute ago'],
    [119_999, '1 minute ago'],
    [120_000, '2 minutes ago'],
    [3_599_999, '59 minutes ago'],
    [3_600_000, '1 hour ago'],
    [7_200_000, '2 hours ago'],
    [86_399_999, '23 hours ago'],
    [86_400_000, '1 day ago'],
    [45 * 86_400_000, '45 days ago'],
    [400 * 86_400_000, '400 days ago'],
    [-5_000_000, 'Just now'],
  ];
  for (const [elapsed, expected] of cases) {
    test(`${elapsed} ms ago reads "${expected}"`, () => {
      assert.equal(relativeOpened(now - elapsed, now), expected);
    });
  }

  test('an absent or zero time counts from 1970', () => {
    assert.equal(relativeOpened(undefined, 3 * 86_400_000), '3 days ago');
    assert.equal(relativeOpened(0, 3 * 86_400_000), '3 days ago');
  });

  test('now defaults to the current time', () => {
    assert.equal(relativeOpened(Date.now() - 2 * 3_600_000), '2 hours ago');
  });
});

test('greetingFor', () => {
  const cases = [[0, 'Good morning'], [11, 'Good morning'], [12, 'Good afternoon'], [17, 'Good afternoon'], [18, 'Good evening'], [23, 'Good evening']];
  for (const [hour, expected] of cases) assert.equal(greetingFor(hour), expected, `hour ${hour}`);
});

test('initials', () => {
  const cases = [
    ['Anna Maria Smith', 'AM'],
    ['anna', 'A'],
    ['  anna \t  smith\n', 'AS'],
    ['', 'UV'],
    ['   ', 'UV'],
    [null, 'UV'],
    [undefined, 'UV'],
    ['ßen öl', 'SSÖ'],
    ['𝒜lice bob', '𝒜B'],
  ];
  for (const [name, expected] of cases) assert.equal(initials(name), expected, JSON.stringify(name));
});

describe('dueLabel', () => {
  // Calendar fields are read in the zone under test; months are 1-based here for readability.
  const at = (year, month, dayOfMonth, hours = 0, minutes = 0) => new Date(year, month - 1, dayOfMonth, hours, minutes);
  const dated = /^[A-Z][a-z]{2},? \d{1,2} [A-Z][a-z]{2}$/;

  const zones = ['Europe/London', 'America/Los_Angeles', 'Pacific/Auckland'];
  const cases = [
    { name: 'later today', now: [2025, 6, 10, 8, 0], due: [2025, 6, 10, 9, 5], allDay: false, expected: 'Today, 09:05' },
    { name: 'today, all day', now: [2025, 6, 10, 8, 0], due: [2025, 6, 10, 0, 0], allDay: true, expected: 'Today' },
    { name: 'earlier today still reads today', now: [2025, 6, 10, 20, 0], due: [2025, 6, 10, 7, 0], allDay: false, expected: 'Today, 07:00' },
    { name: 'tomorrow late', now: [2025, 6, 10, 22, 0], due: [2025, 6, 11, 23, 30], allDay: false, expected: 'Tomorrow, 23:30' },
    { name: 'tomorrow late, all day', now: [2025, 6, 10, 22, 0], due: [2025, 6, 11, 23, 30], allDay: true, expected: 'Tomorrow' },
    { name: 'two minutes apart across midnight', now: [2025, 6, 10, 23, 59], due: [2025, 6, 11, 0, 1], allDay: false, expected: 'Tomorrow, 00:01' },
    { name: 'midnight is 00:00, not 24:00', now: [2025, 6, 10, 12, 0], due: [2025, 6, 11, 0, 0], allDay: false, expected: 'Tomorrow, 00:00' },
    { name: 'yesterday has no word of its own', now: [2025, 6, 10, 12, 0], due: [2025, 6, 9, 12, 0], allDay: false, weekday: 'Mon', dayOfMonth: '9', month: 'Jun' },
    { name: 'the day after tomorrow', now: [2025, 6, 10, 12, 0], due: [2025, 6, 12, 18, 45], allDay: false, weekday: 'Thu', dayOfMonth: '12', month: 'Jun' },
    { name: 'next year', now: [2025, 12, 31, 12, 0], due: [2026, 1, 2, 9, 0], allDay: true, weekday: 'Fri', dayOfMonth: '2', month: 'Jan' },
  ];
  // Days on which the clocks change: a calendar day of 23 or 25 hours is still one day.
  const changeDays = {
    'Europe/London': { spring: [2025, 3, 30], autumn: [2025, 10, 26] },
    'America/Los_Angeles': { spring: [2025, 3, 9], autumn: [2025, 11, 2] },
    'Pacific/Auckland': { spring: [2025, 9, 28], autumn: [2025, 4, 6] },
  };

  for (const zone of zones) {
    describe(zone, () => {
      for (const { name, now, due, allDay, expected, weekday, dayOfMonth, month } of cases) {
        test(name, () => {
          process.env.TZ = zone;
          const label = dueLabel(at(...due).toISOString(), allDay, at(...now));
          if (expected !== undefined) {
            assert.equal(label, expected);
          } else {
            assert.match(label, dated);
            assert.deepEqual(label.replace(',', '').split(' '), [weekday, dayOfMonth, month]);
          }
        });
      }

      test('across the clock changes', () => {
        process.env.TZ = zone;
        for (const [season, [year, month, dayOfMonth]] of Object.entries(changeDays[zone])) {
          const eve = at(year, month, dayOfMonth - 1, 12, 0);
          assert.equal(dueLabel(at(year, month, dayOfMonth, 12, 0).toISOString(), false, eve), 'Tomorrow, 12:00', season);
          assert.equal(dueLabel(at(year, month, dayOfMonth, 23, 30).toISOString(), true, eve), 'Tomorrow', season);
        }
      });
    });
  }

  test('unparsable values read "Upcoming"', () => {
    for (const value of ['', 'soon', 'not-a-date', null, undefined, {}, '2025-13-45T99:00:00Z']) {
      assert.equal(dueLabel(value, false, new Date()), 'Upcoming', JSON.stringify(value));
    }
  });

  test('an offset in the value is honoured', () => {
    process.env.TZ = 'Europe/London';
    assert.equal(dueLabel('2025-06-11T09:30:00+02:00', false, at(2025, 6, 10, 12, 0)), 'Tomorrow, 08:30');
  });

  test('now defaults to the current time', () => {
    process.env.TZ = 'Europe/London';
    const soon = new Date(Date.now() + 60_000);
    const expected = soon.getDate() === new Date().getDate() ? /^Today, \d\d:\d\d$/ : /^Tomorrow, \d\d:\d\d$/;
    assert.match(dueLabel(soon.toISOString(), false), expected);
  });
});

describe('normaliseHubSummary', () => {
  const workspace = { id: 'w1', title: 'Team', kind: 'pomra', shared: true, owner: 'Ola' };
  const upcomingRow = { id: 'u1', title: 'Review', source: 'saffo', dueAt: '2025-06-11T09:00:00Z', label: 'Board', allDay: false };

  const cases = [
    { name: 'null', value: null, workspaces: [], upcoming: [] },
    { name: 'a text', value: 'oops', workspaces: [], upcoming: [] },
    { name: 'a list', value: [workspace], workspaces: [], upcoming: [] },
    { name: 'an object without lists', value: { detail: 'oops' }, workspaces: [], upcoming: [] },
    { name: 'lists of the wrong kind', value: { workspaces: { 0: workspace }, upcoming: 'x' }, workspaces: [], upcoming: [] },
    { name: 'complete rows pass with their optional fields', value: { workspaces: [workspace], upcoming: [upcomingRow] }, workspaces: [workspace], upcoming: [upcomingRow] },
    {
      name: 'rows missing a required field are dropped',
      value: {
        workspaces: [
          workspace,
          { id: 'w2', title: 'No kind' },
          { id: '', title: 'Empty id', kind: 'saffo' },
          { id: 0, title: 'Zero id', kind: 'saffo' },
          { id: 'w3', title: null, kind: 'saffo' },
          { id: 'w4', title: 'Plain', kind: 'notes' },
          null,
          'w5',
        ],
        upcoming: [
          { id: 'u2', title: 'No due', source: 'calendar' },
          { id: 'u3', title: 'False source', source: false, dueAt: 'x' },
          { id: 'u4', title: 'Bare', source: 'calendar', dueAt: 'tomorrow' },
          upcomingRow,
        ],
      },
      workspaces: [workspace, { id: 'w4', title: 'Plain', kind: 'notes' }],
      upcoming: [{ id: 'u4', title: 'Bare', source: 'calendar', dueAt: 'tomorrow' }, upcomingRow],
    },
  ];
  for (const { name, value, workspaces, upcoming } of cases) {
    test(name, () => {
      assert.deepEqual(normaliseHubSummary(value), { workspaces, upcoming });
    });
  }
});
