// Reads the recent-documents benchmark's JSON output and prints what it means: for each history (size and
// shape) the list's time against both baselines, and how each grows with the number of lines. The verdict is
// on CPU time, all threads: what the list costs the machine; the wall-clock time, how long the window
// waits, is printed beside it.
// Exits with status 1 when a run failed its own check, or when a history lacks the list's or the parse's
// run (so a filter given to the benchmark must keep both), or when there is nothing to summarize.
// Usage: node bench/summarize.mjs RESULTS.json
import { readFileSync } from 'node:fs';

const LIST = 'recent_list';
const SPLIT = 'read_and_split';
const PARSE = 'simdjson_parse';
const WHOLE = 'read_whole_and_split';
const PAIRED = 'list_against_parse';
const GOAL = 1.5; // the list may take at most this many times the parsing baseline's CPU time

const SHAPES = ['project folders', 'scattered, a tenth deleted'];

const results = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const failures = [];

// name -> history key -> run, from the medians (or the single runs when there were no repetitions).
const runs = new Map();
const histories = new Map(); // key -> { lines, documents, scattered }
for (const run of results.benchmarks) {
  const match = /^(\w+)\/lines:(\d+)\/documents:(\d+)\/scattered:(\d)/.exec(run.run_name);
  if (!match) continue;
  const [, name, lines, documents, scattered] = match;
  if (run.error_occurred) {
    failures.push(`${run.run_name}: ${run.error_message}`);
    continue;
  }
  if (run.run_type === 'aggregate' && run.aggregate_name !== 'median') continue;
  const key = `${lines}/${documents}/${scattered}`;
  histories.set(key, { lines: Number(lines), documents: Number(documents), scattered: Number(scattered) });
  if (!runs.has(name)) runs.set(name, new Map());
  runs.get(name).set(key, run);
}
const find = (name, key) => runs.get(name)?.get(key);

const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
const cpuMs = (run) => run.cpu_time * toMs[run.time_unit];
const wallMs = (run) => run.real_time * toMs[run.time_unit];
const count = (n) => n.toLocaleString('en-US');
const ms = (value) => (value === undefined ? '-' : `${value.toFixed(1)} ms`).padStart(11);
const ratio = (x) => (x === undefined ? '-' : x.toFixed(2)).padStart(8);

const keys = [...histories.keys()].sort((a, b) => {
  const [x, y] = [histories.get(a), histories.get(b)];
  return x.scattered - y.scattered || x.lines - y.lines;
});
for (const key of keys) {
  for (const name of [LIST, PARSE]) {
    if (!find(name, key) && !failures.some((f) => f.startsWith(`${name}/`))) {
      failures.push(`${name}/${key}: no run`);
    }
  }
}
const repetitions = results.benchmarks.find((run) => run.aggregate_name === 'median')?.repetitions;

console.log();
console.log(`simdjson kernel: ${results.context.simdjson_kernel ?? 'not reported'}`);
console.log(
  `Summary: ${repetitions ? `medians of ${repetitions} runs` : 'single runs'}; CPU time, all threads` +
    ' (what the list costs), with wall-clock time beside it (how long the window waits)',
);
if (keys.length === 0) failures.push('no results: nothing to compare');
const complete = keys.filter((key) => find(LIST, key) && find(PARSE, key));
if (complete.length > 0) {
  console.log(
    `  ${'history'.padEnd(56)} (a) list CPU (c) parse CPU  (a)/(c)  paired  (a) <= ${GOAL} x (c)` +
      '   (a) wall  (c) wall  (a)/(c)  paired  (a)/(b) wall',
  );
}
for (const key of complete) {
  const history = histories.get(key);
  const [a, b, c] = [find(LIST, key), find(SPLIT, key), find(PARSE, key)];
  const paired = find(PAIRED, key);
  const name = `${count(history.lines)} lines, ${count(history.documents)} documents, ${SHAPES[history.scattered]}`;
  const cpuRatio = cpuMs(a) / cpuMs(c);
  // The paired ratio is the steadier figure when it was measured.
  const judged = paired?.['cpu list/parse'] ?? cpuRatio;
  console.log(
    `  ${name.padEnd(56)}${ms(cpuMs(a)).padStart(13)}${ms(cpuMs(c)).padStart(14)}${ratio(cpuRatio)}` +
      `${ratio(paired?.['cpu list/parse'])}  ${(judged <= GOAL ? 'met' : 'MISSED').padEnd(17)}` +
      `${ms(wallMs(a))}${ms(wallMs(c)).padStart(10)}${ratio(wallMs(a) / wallMs(c))}` +
      `${ratio(paired?.['wall list/parse'])}${ratio(b ? wallMs(a) / wallMs(b) : undefined).padStart(14)}`,
  );
}
if (complete.length > 0) {
  console.log(
    '  paired: the median ratio of (a) and (c) timed one right after the other, which a drifting machine' +
      ' moves alike; (b): reading and splitting the lines alone',
  );
}

// Growth from the smallest to the largest history of each shape, by CPU time.
for (const scattered of [0, 1]) {
  const sizes = complete.filter((key) => histories.get(key).scattered === scattered);
  if (sizes.length < 2) continue;
  const [small, large] = [sizes[0], sizes[sizes.length - 1]];
  const lineGrowth = histories.get(large).lines / histories.get(small).lines;
  const growth = (name) => {
    const [from, to] = [find(name, small), find(name, large)];
    return from && to ? (cpuMs(to) / cpuMs(from) / lineGrowth).toFixed(2) : '-';
  };
  console.log(
    `  ${SHAPES[scattered]}: growth from ${count(histories.get(small).lines)} to` +
      ` ${count(histories.get(large).lines)} lines, CPU time growth / line growth (1.0 = linear):` +
      ` (a) ${growth(LIST)}, (b) ${growth(SPLIT)}, (c) ${growth(PARSE)}`,
  );
}

const whole = keys.filter((key) => find(WHOLE, key));
if (whole.length > 0) {
  const figures = whole.map((key) => {
    const history = histories.get(key);
    return `${wallMs(find(WHOLE, key)).toFixed(1)} ms for ${count(history.lines)} lines (${SHAPES[history.scattered]})`;
  });
  console.log(`  (b) reading each log whole into a new buffer: ${figures.join(', ')}`);
}

if (failures.length > 0) {
  console.log();
  for (const failure of failures) console.log(`FAILED: ${failure}`);
  process.exit(1);
}
