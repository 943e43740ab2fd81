import { test } from 'node:test';
import assert from 'node:assert/strict';
import { barChart, linearScale, linePath, lineChart, valueExtent } from './charts.js';

const CHART_TAGS = new Set(['svg', 'title', 'rect', 'text', 'line', 'path', 'circle']);
const tagNames = (markup) => [...markup.matchAll(/<\/?([a-zA-Z][\w-]*)/g)].map((m) => m[1]);
const rects = (markup) =>
  [...markup.matchAll(/<rect x="([^"]+)" y="([^"]+)" width="([^"]+)" height="([^"]+)"/g)]
    .map(([, x, y, w, h]) => ({ x: +x, y: +y, w: +w, h: +h }));
const hostile = `<script>alert("x")</script>&'`;

test('linearScale maps a domain onto a range, also reversed and degenerate', () => {
  const cases = [
    { domain: [0, 10], range: [0, 100], v: 5, out: 50 },
    { domain: [0, 10], range: [100, 0], v: 2, out: 80 },
    { domain: [-5, 5], range: [0, 10], v: 0, out: 5 },
    { domain: [3, 3], range: [7, 9], v: 3, out: 7 },
  ];
  for (const { domain, range, v, out } of cases) assert.equal(linearScale(domain, range)(v), out);
});

test('valueExtent always holds zero and ignores what is not a number', () => {
  const cases = [
    { values: [3, 7], extent: [0, 7] },
    { values: [-2, 4], extent: [-2, 4] },
    { values: [-3, -1], extent: [-3, 0] },
    { values: [0, 0], extent: [0, 1] },
    { values: [null, Number.NaN, '9', Infinity], extent: [0, 1] },
    { values: [], extent: [0, 1] },
  ];
  for (const { values, extent } of cases) assert.deepEqual(valueExtent(values), extent);
});

test('barChart grows bars from the zero line, up and down', () => {
  const markup = barChart(
    [{ label: 'a', value: 10 }, { label: 'b', value: 5 }, { label: 'c', value: -5 }, { label: 'd', value: null }],
    { width: 400, height: 120 },
  );
  // The plot runs from y 8 (value 10) to y 100 (value -5); zero sits at 69.33.
  assert.deepEqual(rects(markup), [
    { x: 15, y: 8, w: 70, h: 61.33 },
    { x: 115, y: 38.67, w: 70, h: 30.67 },
    { x: 215, y: 69.33, w: 70, h: 30.67 },
  ]);
  assert.match(markup, /<line x1="0" x2="400" y1="69.33" y2="69.33"/);
  assert.equal((markup.match(/<text /g) ?? []).length, 4, 'a value-less slot keeps its label');
});

test('linePath breaks the line at gaps', () => {
  const cases = [
    { points: [[0, 1], [2, 3]], d: 'M0 1 L2 3' },
    { points: [[0, 1], null, [2, 3], [4, 5]], d: 'M0 1 M2 3 L4 5' },
    { points: [null, [1.234, 5.678]], d: 'M1.23 5.68' },
    { points: [], d: '' },
  ];
  for (const { points, d } of cases) assert.equal(linePath(points), d);
});

test('lineChart draws one path per series across the labels', () => {
  const markup = lineChart(
    { labels: ['Jan', 'Feb', 'Mar'], series: [{ name: 'Sales', values: [0, 5, 10] }, { name: 'Costs', values: [2, null, 4] }] },
    { width: 216, height: 126 },
  );
  const paths = [...markup.matchAll(/<path d="([^"]*)"/g)].map((m) => m[1]);
  // x runs 8..208; y runs 106 (zero) up to 26 (ten).
  assert.deepEqual(paths, ['M8 106 L108 66 L208 26', 'M8 90 M208 74']);
  assert.equal((markup.match(/<circle /g) ?? []).length, 5);
});

test('every text a chart shows is escaped', () => {
  const charts = [
    barChart([{ label: hostile, value: 1 }], { title: hostile, color: `red" onload="x` }),
    lineChart({ labels: [hostile], series: [{ name: hostile, values: [1] }] }, { title: hostile, colors: [`"><b>`] }),
  ];
  for (const markup of charts) {
    assert.deepEqual(tagNames(markup).filter((name) => !CHART_TAGS.has(name)), []);
    assert.ok(markup.includes('&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;'));
    assert.doesNotMatch(markup, /onload="/);
  }
});

test('degenerate data gives well-formed charts without NaN', () => {
  const charts = [
    barChart([]),
    barChart([{ label: 'only', value: 0 }]),
    lineChart({}),
    lineChart({ labels: ['one'], series: [{ name: 's', values: [3] }] }),
    lineChart({ labels: ['a', 'b'], series: [{ name: 's', values: [null, undefined] }] }),
  ];
  for (const markup of charts) {
    assert.doesNotMatch(markup, /NaN|Infinity/);
    assert.match(markup, /^<svg [^>]*>.*<\/svg>$/);
  }
});
