// Reads the recent-documents benchmark's JSON output and prints what it means: for each history size the
// list's time against both baselines, and how each grows with the number of lines.
// Usage: node bench/summarize.mjs RESULTS.json
import { readFileSync } from 'node:fs';

const LIST = 'recent_list';
const SPLIT = 'read_and_split';
const PARSE = 'simdjson_parse';
const WHOLE = 'read_whole_and_split';
const PAIRED = 'list_against_parse';
const GOAL = 1.5; // the list may take at most this many times the parsing baseline

const results = JSON.parse(readFileSync(process.argv[2], 'utf8'));

// name -> lines -> run, from the medians (or the single runs when there were no repetitions).
const runs = new Map();
for (const run of results.benchmarks) {
  if (run.run_type === 'aggregate' && run.aggregate_name !== 'median') continue;
  const match = /^(\w+)\/lines:(\d+)\/documents:(\d+)/.exec(run.run_name);
  if (!match || run.error_occurred) continue;
  const [, name, lines, documents] = match;
  if (!runs.has(name)) runs.set(name, new Map());
  runs.get(name).set(Number(lines), { ...run, documents: Number(documents) });
}
const find = (name, lines) => runs.get(name)?.get(lines);

const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
const cpuMs = (run) => run.cpu_time * toMs[run.time_unit];
const wallMs = (run) => run.real_time * toMs[run.time_unit];
const count = (n) => n.toLocaleString('en-US');
const ms = (run) => (run ? `${wallMs(run).toFixed(1)} ms` : '-').padStart(11);
const ratio = (x) => x.toFixed(2).padStart(8);

const sizes = [...(runs.get(LIST)?.keys() ?? [])].sort((a, b) => a - b);
const repetitions = results.benchmarks.find((run) => run.aggregate_name === 'median')?.repetitions;

console.log();
console.log(
  `Summary: ${repetitions ? `medians of ${repetitions} runs` : 'single runs'}, wall-clock time: how long the` +
    ' window waits (the list reads large histories on two threads; the last column is its CPU time, all threads)',
);
if (sizes.length === 0) {
  console.log('  no recent_list results: nothing to compare');
  process.exit(0);
}
console.log(
  `  ${'history'.padEnd(34)}   (a) list  (b) split  (c) parse  (a)/(b)  (a)/(c)  paired  (a) <= ${GOAL} x (c)` +
    '  (a)/(c) by CPU time',
);
for (const lines of sizes) {
  const [a, b, c] = [find(LIST, lines), find(SPLIT, lines), find(PARSE, lines)];
  const paired = find(PAIRED, lines)?.['list/parse'];
  const history = `${count(lines)} lines, ${count(a.documents)} documents`.padEnd(34);
  let line = `  ${history} ${ms(a)}${ms(b)}${ms(c)}`;
  if (b) line += ratio(wallMs(a) / wallMs(b));
  if (c) {
    const aOverC = wallMs(a) / wallMs(c);
    // The paired ratio is the steadier figure when it was measured.
    const judged = paired ?? aOverC;
    line += `${ratio(aOverC)}${paired ? ratio(paired) : '       -'}  ${(judged <= GOAL ? 'met' : 'MISSED').padEnd(17)}`;
    line += ratio(cpuMs(a) / cpuMs(c));
  }
  console.log(line);
}
console.log(
  '  paired: the median ratio of (a) and (c) timed one right after the other, which a drifting machine' +
    ' moves alike',
);

if (sizes.length >= 2) {
  const [small, large] = [sizes[0], sizes[sizes.length - 1]];
  const lineGrowth = large / small;
  const growth = (name) => {
    const [from, to] = [find(name, small), find(name, large)];
    return from && to ? (wallMs(to) / wallMs(from) / lineGrowth).toFixed(2) : '-';
  };
  console.log(
    `  growth from ${count(small)} to ${count(large)} lines, time growth / line growth (1.0 = linear):` +
      ` (a) ${growth(LIST)}, (b) ${growth(SPLIT)}, (c) ${growth(PARSE)}`,
  );
}

const whole = sizes.filter((lines) => find(WHOLE, lines));
if (whole.length > 0) {
  const figures = whole.map((lines) => `${wallMs(find(WHOLE, lines)).toFixed(1)} ms for ${count(lines)} lines`);
  console.log(`  (b) reading each log whole into a new buffer: ${figures.join(', ')}`);
}
