import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fitRibbon, shrinkOrder } from './ribbon-fit.js';

// A Home tab: all large it is 120 + 200 + 180 + 100 wide plus three 4-pixel gaps = 612.
const home = [
  { id: 'clipboard', priority: 2, widths: { large: 120, medium: 80, small: 40 } },
  { id: 'font', widths: { large: 200, medium: 140, small: 90 } },
  { id: 'paragraph', widths: { large: 180, medium: 120, small: 70 } },
  { id: 'insert', widths: { large: 100, small: 40 } },
];

test('shrinkOrder takes low priority first and, among equals, the rightmost', () => {
  const cases = [
    { priorities: [undefined, undefined, undefined], order: [2, 1, 0] },
    { priorities: [2, 0, 0, 0], order: [3, 2, 1, 0] },
    { priorities: [0, 5, -1], order: [2, 0, 1] },
    { priorities: ['3', 'x', 1], order: [1, 2, 0] }, // attribute text; nonsense counts as 0
  ];
  for (const { priorities, order } of cases) {
    assert.deepEqual(shrinkOrder(priorities.map((priority) => ({ priority }))), order);
  }
});

test('fitRibbon shrinks groups in passes until the row fits', () => {
  const cases = [
    { available: 1000, width: 612, sizes: ['large', 'large', 'large', 'large'] },
    { available: 612, width: 612, sizes: ['large', 'large', 'large', 'large'] },
    { available: 600, width: 552, sizes: ['large', 'large', 'medium', 'large'] },
    // Everyone who offers medium takes it before the first group goes small.
    { available: 400, width: 392, sizes: ['medium', 'medium', 'medium', 'small'] },
    { available: 300, width: 292, sizes: ['medium', 'small', 'small', 'small'] },
    { available: 260, width: 252, sizes: ['small', 'small', 'small', 'small'] },
  ];
  for (const { available, width, sizes } of cases) {
    const fit = fitRibbon(home, available, { gap: 4 });
    assert.deepEqual(Object.values(fit.sizes), sizes, `at ${available}`);
    assert.equal(fit.width, width, `at ${available}`);
    assert.equal(fit.fits, true);
  }
});

test('fitRibbon reports a row that cannot fit at its smallest', () => {
  const fit = fitRibbon(home, 100, { gap: 4 });
  assert.deepEqual(fit, {
    sizes: { clipboard: 'small', font: 'small', paragraph: 'small', insert: 'small' },
    width: 252,
    fits: false,
  });
});

test('fitRibbon starts each group at the largest size it offers', () => {
  const groups = [
    { id: 'styles', widths: { medium: 150, small: 60 } },
    { id: 'find', widths: { small: 30 } },
  ];
  assert.deepEqual(fitRibbon(groups, 500).sizes, { styles: 'medium', find: 'small' });
  assert.deepEqual(fitRibbon(groups, 100).sizes, { styles: 'small', find: 'small' });
  assert.deepEqual(fitRibbon([], 0), { sizes: {}, width: 0, fits: true });
});

test('fitRibbon refuses a group that offers no size', () => {
  assert.throws(() => fitRibbon([{ id: 'empty', widths: { huge: 10 } }], 100), /empty offers no size/);
});
