// The start-up benchmark's rounds, run on an X display (tools/bench-startup.sh gives it a private one):
// alternately starts the Hub (its start-up probe build, in the demo sandbox) and the bare WebKitGTK
// window, reads the marks their pages print, measures their memory once idle, and prints medians and
// the Hub's figures as ratios of the bare window's.
//
//   node bench/startup/rounds.mjs --hub PROGRAM --hub-env FILE --bare PROGRAM --bare-home DIR [--rounds N]
//
// --hub-env holds KEY=VALUE lines, the Hub's whole environment besides DISPLAY. Times count from just
// before the program is spawned to the marks, which carry the page's wall clock: first-script (the page's
// first script starts) and drawn: for the Hub, the frame holding the application cards and recent rows has
// been drawn (see startup_probe.js); for the bare window, its empty page has been drawn, what drawing any
// page costs at the least. Memory is read from /proc/<pid>/smaps_rollup once the program's
// processes have used no processor time for a second: of the program's own process (the UI process) and
// of it and all its descendants (web, network and sandbox processes).

import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

const { values: options } = parseArgs({
  options: {
    hub: { type: 'string' },
    'hub-env': { type: 'string' },
    bare: { type: 'string' },
    'bare-home': { type: 'string' },
    rounds: { type: 'string', default: '15' },
  },
});
for (const name of ['hub', 'hub-env', 'bare', 'bare-home']) {
  if (!options[name]) throw new Error(`rounds.mjs: --${name} is missing`);
}
const rounds = Number(options.rounds);
const markTimeoutMs = 60_000;
const idleTimeoutMs = 30_000;

function environmentFile(file) {
  const pairs = readFileSync(file, 'utf8').split('\n').filter((line) => line.includes('='));
  return Object.fromEntries(pairs.map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]));
}

// xvfb-run's server asks for the cookie it wrote.
const shared = { DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY ?? '', NO_AT_BRIDGE: '1', PATH: '/usr/bin:/bin' };
const home = options['bare-home'];
const hubEnvironment = environmentFile(options['hub-env']);
// Both on the same session bus, as on a desktop: with one, WebKit starts a bus proxy for its sandbox.
const bus = { DBUS_SESSION_BUS_ADDRESS: hubEnvironment.DBUS_SESSION_BUS_ADDRESS ?? '' };
const subjects = {
  hub: { program: options.hub, env: { ...hubEnvironment, ...shared }, waitFor: 'drawn' },
  bare: {
    program: options.bare,
    env: { ...shared, ...bus, HOME: home, XDG_CONFIG_HOME: `${home}/config`, XDG_DATA_HOME: `${home}/data`, XDG_CACHE_HOME: `${home}/cache` },
    waitFor: 'drawn',
  },
};

// ---- Processes

function stat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const info = stat(entry);
    if (!info) continue;
    if (!children.has(info.ppid)) children.set(info.ppid, []);
    children.get(info.ppid).push(Number(entry));
  }
  const tree = [root];
  for (let index = 0; index < tree.length; index += 1) tree.push(...(children.get(tree[index]) ?? []));
  return tree;
}

function cpuTicks(pids) {
  return pids.reduce((sum, pid) => sum + (stat(pid)?.ticks ?? 0), 0);
}

// Kilobytes; null when the process is gone or its memory cannot be read.
function memory(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1]);
    return { rss: field('Rss'), pss: field('Pss') };
  } catch {
    return null;
  }
}

async function waitUntilIdle(pid) {
  const deadline = Date.now() + idleTimeoutMs;
  let quiet = 0;
  let last = cpuTicks(processTree(pid));
  while (Date.now() < deadline) {
    await sleep(250);
    const now = cpuTicks(processTree(pid));
    quiet = now === last ? quiet + 1 : 0;
    last = now;
    if (quiet >= 4) return true;
  }
  return false;
}

// ---- One run

async function runOnce(name) {
  const subject = subjects[name];
  const marks = {};
  let output = '';
  let markSeen;
  const waited = new Promise((resolve) => {
    markSeen = resolve;
  });
  const spawnedAt = performance.timeOrigin + performance.now();
  const child = spawn(subject.program, [], { env: subject.env, stdio: ['ignore', 'pipe', 'pipe'] });
  const read = (chunk) => {
    output += chunk;
    for (const match of output.matchAll(/startup-mark (\S+) ([\d.]+)([^\n]*)/g)) {
      if (!(match[1] in marks)) marks[match[1]] = { at: Number(match[2]) - spawnedAt, detail: match[3].trim() };
    }
    if (subject.waitFor in marks) markSeen(true);
  };
  // The web process writes the console to its standard error (the setting's name says standard output).
  child.stdout.on('data', read);
  child.stderr.on('data', read);
  child.on('exit', () => markSeen(false));
  const timer = setTimeout(() => markSeen(false), markTimeoutMs);
  const seen = await waited;
  clearTimeout(timer);
  if (!seen) {
    child.kill('SIGKILL');
    throw new Error(`${name}: no ${subject.waitFor} mark within ${markTimeoutMs} ms\n${output}`);
  }
  const idle = await waitUntilIdle(child.pid);
  const tree = processTree(child.pid);
  const measured = tree.map(memory);
  const unreadable = measured.filter((entry) => entry === null).length;
  const sum = (field) => measured.reduce((total, entry) => total + (entry?.[field] ?? 0), 0);
  const result = {
    firstScript: marks['first-script']?.at,
    drawn: marks.drawn?.at,
    drawnDetail: marks.drawn?.detail,
    uiRss: measured[0]?.rss,
    uiPss: measured[0]?.pss,
    allRss: sum('rss'),
    allPss: sum('pss'),
    processes: tree.length,
    unreadable,
    idle,
  };
  const exited = new Promise((resolve) => child.on('exit', resolve));
  child.kill('SIGTERM');
  await exited;
  // The web and network processes leave when the UI process does; the next run starts without them.
  for (const pid of tree.slice(1)) {
    while (stat(pid)) await sleep(20);
  }
  return result;
}

// ---- Figures

function median(values) {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const results = { hub: [], bare: [] };
// A first, unmeasured run of each fills the file system's caches and WebKit's own.
await runOnce('bare');
await runOnce('hub');
for (let round = 1; round <= rounds; round += 1) {
  // Alternating, and each pair in turn order, so that a slow spell of the machine falls on both.
  const order = round % 2 ? ['hub', 'bare'] : ['bare', 'hub'];
  for (const name of order) results[name].push(await runOnce(name));
  const [hub, bare] = [results.hub.at(-1), results.bare.at(-1)];
  process.stderr.write(
    `round ${round}/${rounds}: hub first script ${hub.firstScript.toFixed(0)} ms, drawn ${hub.drawn.toFixed(0)} ms; ` +
      `bare first script ${bare.firstScript.toFixed(0)} ms, drawn ${bare.drawn.toFixed(0)} ms\n`,
  );
}

const figure = (name, field) => median(results[name].map((run) => run[field]));
const ms = (value) => `${value.toFixed(0)} ms`;
const mb = (kilobytes) => `${(kilobytes / 1024).toFixed(1)} MB`;
const ratio = (a, b) => `${(a / b).toFixed(2)} x`;
const rows = [
  ['exec -> first page script', 'firstScript', ms],
  ['exec -> page drawn', 'drawn', ms],
  ['UI process RSS', 'uiRss', mb],
  ['UI process PSS', 'uiPss', mb],
  ['all processes RSS', 'allRss', mb],
  ['all processes PSS', 'allPss', mb],
];
const scriptToDrawn = (name) => median(results[name].map((run) => run.drawn - run.firstScript));
const lines = [
  `Start-up, medians of ${rounds} alternating rounds (after one warm-up run each), on ${process.env.DISPLAY}:`,
  `${'figure'.padEnd(32)}${'hub'.padStart(10)}${'bare'.padStart(10)}${'hub/bare'.padStart(10)}${'hub-bare'.padStart(10)}`,
];
for (const [label, field, format] of rows) {
  const [hub, bare] = [figure('hub', field), figure('bare', field)];
  const both = Number.isFinite(bare);
  lines.push(
    `${label.padEnd(32)}${format(hub).padStart(10)}${(both ? format(bare) : '-').padStart(10)}` +
      `${(both ? ratio(hub, bare) : '-').padStart(10)}${(both ? format(hub - bare) : '-').padStart(10)}`,
  );
}
lines.push(
  `${'first script -> drawn'.padEnd(32)}${ms(scriptToDrawn('hub')).padStart(10)}${ms(scriptToDrawn('bare')).padStart(10)}`,
);
lines.push('drawn: the Hub with its applications and recent documents; the bare window with its empty page');
// Each round's two runs sit side by side, so their own ratio leaves out the machine's slower and faster spells.
const paired = results.hub.map((run, index) => run.firstScript / results.bare[index].firstScript);
lines.push(`${'first script, rounds\' own ratios'.padEnd(32)}${'median'.padStart(10)}${ratio(median(paired), 1).padStart(20)}`);
lines.push(`drawn with: ${results.hub[0].drawnDetail}; processes hub ${results.hub[0].processes}, bare ${results.bare[0].processes}`);
const unreadable = [...results.hub, ...results.bare].reduce((sum, run) => sum + run.unreadable, 0);
if (unreadable > 0) lines.push(`note: ${unreadable} process memory readings were not permitted (sandboxed processes)`);
const restless = [...results.hub, ...results.bare].filter((run) => !run.idle).length;
if (restless > 0) lines.push(`note: ${restless} runs never went idle for a second within ${idleTimeoutMs / 1000} s`);
console.log(lines.join('\n'));
