import { test } from 'node:test';
import assert from 'node:assert/strict';
import { collapsePlan } from './ribbon-collapse.js';

// 510 pixels wide in all; collapsed groups become 56-pixel buttons.
const groups = [
  { id: 'clipboard', width: 150 },
  { id: 'font', width: 120 },
  { id: 'styles', width: 200, priority: 1 },
  { id: 'find', width: 40 },
];

test('collapsePlan collapses low-priority, rightmost groups first until the row fits', () => {
  const cases = [
    { available: 600, collapsed: [] },
    { available: 510, collapsed: [] },
    // find is narrower than its button would be, so font goes first.
    { available: 480, collapsed: ['font'] },
    { available: 400, collapsed: ['clipboard', 'font'] },
    { available: 300, collapsed: ['clipboard', 'font', 'styles'] },
    // Too narrow even collapsed: everything that can collapse has, and find never does.
    { available: 100, collapsed: ['clipboard', 'font', 'styles'] },
  ];
  for (const { available, collapsed } of cases) {
    assert.deepEqual(collapsePlan(groups, available, { collapsedWidth: 56 }), collapsed, `at ${available}`);
  }
});

test('collapsePlan counts the gaps between groups', () => {
  // With 10-pixel gaps the row is 540: at 520 one collapse is needed, at 540 none.
  assert.deepEqual(collapsePlan(groups, 540, { collapsedWidth: 56, gap: 10 }), []);
  assert.deepEqual(collapsePlan(groups, 520, { collapsedWidth: 56, gap: 10 }), ['font']);
});

test('collapsePlan reads priorities given as attribute text and handles an empty ribbon', () => {
  const fromAttributes = [
    { id: 'a', width: 100, priority: '9' },
    { id: 'b', width: 100, priority: null },
  ];
  assert.deepEqual(collapsePlan(fromAttributes, 150, { collapsedWidth: 40 }), ['b']);
  assert.deepEqual(collapsePlan([], 0), []);
});
