// Our web address parser against Node's built-in URL, on a few thousand generated addresses: mutations of
// the web-platform cases and of the addresses the Hub is handed (its site, loopback callbacks, odd hosts,
// escapes, spaces, backslashes, Unicode). The inputs come from a fixed seed, so a run is repeatable.
//
// The two sides convert internationalised domain names with different IDNA libraries (Node's own against
// the system's libidn2), and those libraries disagree on some names. Such differences are reported as
// known, with the name; any other difference fails the test.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { domainToUnicode } from 'node:url';

const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const urlParse = join(buildDir, 'tools/url-parse/url-parse');
const conformanceCases = JSON.parse(
  readFileSync(new URL('../data/wpt/urltestdata.json', import.meta.url), 'utf8'),
).filter((entry) => typeof entry === 'object');

const PARTS = ['href', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname', 'search', 'hash'];

// ---- Generating inputs ----------------------------------------------------------------------------

function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const random = seededRandom(0x0b5e55ed);
const pick = (list) => list[Math.floor(random() * list.length)];
const position = (text) => Math.floor(random() * (text.length + 1));

const SCHEMES = ['http', 'https', 'ws', 'wss', 'ftp', 'file', 'sc', 'mailto', 'data', 'javascript', 'HTTPS', 'Http'];
const HOSTS = [
  'ulvanor.example', 'ULVANOR.Example', 'ulvanor.example.', 'www.ulvanor.example', 'localhost', 'LOCALHOST',
  '127.0.0.1', '127.1', '0x7f.1', '0x7F.0.0.1', '0177.0.0.1', '2130706433', '0x7f000001', '017700000001',
  '127.0.0.1.', '1.2.3.4.5', '256.0.0.1', '1.256', '0x100000000', '4294967295', '4294967296', '09.1.1.1',
  '1.2.3.09', '0x', '0x.0x.0x.0x', '1..2', '.1.2.3.4', 'a.1', '1.a', 'example.123', 'example.0x1', '[::1]',
  '[::]', '[0:0:0:0:0:0:0:1]', '[::ffff:127.0.0.1]', '[::127.0.0.1]', '[1:2:3:4:5:6:7:8]', '[1:2:3:4:5:6:7::]',
  '[::1:2:3:4:5:6:7]', '[1::2::3]', '[1:2:3:4:5:6:7:8:9]', '[::1.2.3]', '[::1.2.3.4.5]', '[::01.2.3.4]',
  '[1::0:0:2]', '[0:0:1:0:0:0:0:0]', '[FFFF::]', '[::1', '::1]', '[v1.x]', 'xn--n3h.net', 'XN--N3H.net',
  'xn--zca.example', 'faß.example', 'é.example', 'Ｇｏ.example', 'a。b', '☃.net', '💩.example', '-x-.example',
  'a_b.example', 'a b', 'a%20b', '%41.example', '%2e.example', 'a%2Eb', 'a%zzb', 'a%00b', '%C3%A9.example',
  'a\u00adb', 'a\u200bb', 'exa\u0000mple', 'a<b', 'a^b', 'a|b', 'user@host', 'a:b@host', '', ' ', 'αβγ.example',
  'ᄀ.example', 'ülvanor.example', 'İ.example', 'ǅ.example', 'a\u3000b', 'a．b', 'ex%61mple.com', '™.example',
  'ⓐ.example', 'ﬀ.example', '⒈example', 'a\u200db.example', 'ک\u200cا.example', 'ا1.example', 'ש.1.example',
  'ü{x.example', 'ü_.example', 'xn--ü.example', 'xn--a.example', '-é-.example', 'é--x.example', '¡.example',
];
const PORTS = ['', ':', ':0', ':80', ':443', ':21', ':8123', ':08123', ':65535', ':65536', ':99999999999', ':1a', ': 1'];
const PATHS = [
  '', '/', '/download/', '/callback', '/a/b/../c', '/a/./b', '/a/%2e%2E/b', '/a/.%2e/', '//x', '\\a\\b',
  '/C:/x', '/c|/x', '/a b', '/%zz', '/a?b', '/é', '/☃', '/%2F', '/../..', '/.', '/a/..', '/{x}', '/`x`',
];
const QUERIES = ['', '?', '?q', "?a=b&c='d'", '?x y', '?é', '?#', '?a#b', '?%zz', '?<>'];
const FRAGMENTS = ['', '#', '#tabix', '#a b', '#é', '#`x`', '#<>', '#%20'];
const INSERTIONS = [
  ' ', '\t', '\r', '\\', '/', '//', '@', ':', '[', ']', '.', '..', '?', '#', '%', '%2e', '%2E', '%41', '%00', '%zz',
  '%C3%A9', '%E2%98%83', '%80', 'xn--', 'é', 'ß', '☃', '💩', '０', '。', '\u00ad', '\u200b', '\ufffd', '\u3000', 'Ｇ',
  'İ', 'א', '\u0660', '\u0000', '\u001f', '\u007f', '\u00a0', '^', '|', '<', '>', '`', '{', '"', "'", '1', '0x',
];

const mutations = [
  (text) => {
    const at = position(text);
    return text.slice(0, at) + pick(INSERTIONS) + text.slice(at);
  },
  (text) => {
    const at = position(text);
    return text.slice(0, at) + text.slice(at + 1 + Math.floor(random() * 3));
  },
  (text) => {
    const at = position(text);
    return text.slice(0, at) + pick(INSERTIONS) + text.slice(at + 1);
  },
  (text) => {
    const at = position(text);
    return text.slice(0, at) + text.slice(at, at + 1).toUpperCase() + text.slice(at + 1);
  },
  (text) => {
    const at = position(text);
    const span = text.slice(at, at + 1 + Math.floor(random() * 4));
    return text.slice(0, at) + span + span + text.slice(at + span.length);
  },
  (text) => text.replace(/^[a-zA-Z][a-zA-Z0-9+.-]*:/, `${pick(SCHEMES)}:`),
  (text) => ` \t${text}\n `.replace('\n', ' '),
];

function mutate(text) {
  let result = text;
  const count = 1 + Math.floor(random() * 3);
  for (let i = 0; i < count; i++) result = pick(mutations)(result);
  return result;
}

function hubAddress() {
  const scheme = pick(['https', 'https', 'http', 'http', ...SCHEMES]);
  const slashes = pick(['//', '//', '//', '/', '', '\\\\', '///', '/\\']);
  const userinfo = pick(['', '', '', 'user@', 'user:pw@', ':@', '@', 'a@b@', 'ulvanor.example@', 'é:☃@']);
  return `${scheme}:${slashes}${userinfo}${pick(HOSTS)}${pick(PORTS)}${pick(PATHS)}${pick(QUERIES)}${pick(FRAGMENTS)}`;
}

// Lines carry one input each: a line feed would split it (tab and newline removal is covered elsewhere).
const usable = (input) => !input.includes('\n');

function generateCases() {
  const cases = [];
  const add = (input, base) => {
    if (usable(input) && (base === null || usable(base))) cases.push({ input, base });
  };
  for (const { input, base } of conformanceCases) {
    add(input, base);
    for (let i = 0; i < 3; i++) add(mutate(input), base);
  }
  for (let i = 0; i < 1500; i++) {
    const address = hubAddress();
    add(address, null);
    add(mutate(address), null);
  }
  const bases = ['http://example.org/foo/bar', 'https://ulvanor.example/a/b?q#f', 'file:///C:/a/b', 'sc://h/p/q'];
  for (let i = 0; i < 400; i++) {
    add(mutate(pick(['x', '../y', '/z', '?q', '#f', '//h/p', 'C:/w', '\\\\h\\p', '.', '..', ''])), pick(bases));
  }
  return cases;
}

// ---- Running both parsers ------------------------------------------------------------------------------

function parseWithNode(input, base) {
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    return Object.fromEntries(PARTS.map((part) => [part, url[part]]));
  } catch {
    return { failure: true };
  }
}

// url-parse takes one base per run: the inputs go in groups that share one.
function parseWithOurs(cases) {
  const groups = new Map();
  cases.forEach((entry, index) => {
    const key = entry.base ?? '';
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(index);
  });
  const results = new Array(cases.length);
  for (const [base, indices] of groups) {
    const args = base === '' ? [] : ['--base', base];
    const run = spawnSync(urlParse, args, {
      input: indices.map((i) => cases[i].input).join('\n') + '\n',
      encoding: 'utf8',
      maxBuffer: 64 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `url-parse failed: ${run.stderr}`);
    const lines = run.stdout.trimEnd().split('\n');
    assert.equal(lines.length, indices.length, `url-parse answered ${lines.length} lines for ${indices.length}`);
    indices.forEach((caseIndex, line) => {
      results[caseIndex] = JSON.parse(lines[line]);
    });
  }
  return results;
}

// ---- Telling known disagreements from faults ----------------------------------------------------

// Where the two IDNA libraries can disagree at all: the input holds a non-ASCII character, an "xn--"
// label, or an escaped non-ASCII byte (hosts are decoded before IDNA).
const reachesIdna = (input) => /[^\x00-\x7f]|xn--|%[89a-f][0-9a-f]/i.test(input);

function withHost(result, host) {
  const userinfo = result.username || result.password ? `${result.username}${result.password ? `:${result.password}` : ''}@` : '';
  const port = result.port ? `:${result.port}` : '';
  return `${result.protocol}//${userinfo}${host}${port}${result.pathname}${result.search}${result.hash}`;
}

function differsOnlyInHost(ours, theirs) {
  const rest = PARTS.filter((part) => !['href', 'host', 'hostname'].includes(part));
  return rest.every((part) => ours[part] === theirs[part]);
}

// When one side refused the address and the other parsed it, the side that parsed it shows the host. The
// disagreement is over that name when the refusing side accepts the same address with a plain host ("x")
// and refuses it with that name: a pair of probe addresses per case, run through both parsers.
function idnaProbes(ours, theirs) {
  const parsed = ours.failure ? theirs : ours;
  if (!parsed.hostname || !/^(https?|wss?|ftp|file):$/.test(parsed.protocol)) return null;
  return { named: withHost(parsed, domainToUnicode(parsed.hostname)), plain: withHost(parsed, 'x') };
}

// Node 20's parser departs from the rules in two places, where the web-platform cases side with ours.
function nodeDeviation(input, base, ours, theirs) {
  // "sc:sd" has an opaque path: only a fragment ("#x") can be resolved against it. Node accepts any input
  // that holds a '#' somewhere.
  const opaqueBase = base !== null && /^[a-z][a-z0-9+.-]*:[^/]/i.test(base) && !/^(https?|wss?|ftp|file):/i.test(base);
  if (opaqueBase && ours.failure && !theirs.failure && !input.replace(/^[\x00-\x20]+/, '').startsWith('#')) {
    return 'Node resolves a non-fragment input against a base with an opaque path';
  }
  // "sc://h/a/.." climbs to the top: the path keeps one empty segment, "/". Node drops it when the path
  // ends in ".." and nothing is left.
  if (!ours.failure && !theirs.failure && ours.pathname === '/' && theirs.pathname === '' &&
      PARTS.every((part) => part === 'href' || part === 'pathname' || ours[part] === theirs[part])) {
    return 'Node drops the empty segment a non-special path keeps after climbing to the top with ".."';
  }
  return null;
}

function sameResult(ours, theirs) {
  if (ours.failure || theirs.failure) return Boolean(ours.failure) === Boolean(theirs.failure);
  return PARTS.every((part) => ours[part] === theirs[part]);
}

const show = (result) => (result.failure ? 'failure' : result.href);

test('our parser reads generated addresses as Node does', (t) => {
  const cases = generateCases();
  const ours = parseWithOurs(cases);
  const differing = [];
  cases.forEach((entry, i) => {
    const theirs = parseWithNode(entry.input, entry.base);
    if (!sameResult(ours[i], theirs)) differing.push({ ...entry, ours: ours[i], theirs });
  });

  const probed = differing.filter((d) => reachesIdna(d.input) && (d.ours.failure || d.theirs.failure));
  for (const d of probed) d.probes = idnaProbes(d.ours, d.theirs);
  const withProbes = probed.filter((d) => d.probes);
  const probeResults = parseWithOurs(
    withProbes.flatMap((d) => [{ input: d.probes.named, base: null }, { input: d.probes.plain, base: null }]),
  );
  withProbes.forEach((d, i) => {
    const [named, plain] = [probeResults[2 * i], probeResults[2 * i + 1]];
    const refuser = d.ours.failure
      ? { named, plain }
      : { named: parseWithNode(d.probes.named, null), plain: parseWithNode(d.probes.plain, null) };
    d.idna = Boolean(refuser.named.failure) && !refuser.plain.failure;
  });

  const faults = [];
  const known = [];
  for (const d of differing) {
    const line = `${JSON.stringify(d.input)}${d.base === null ? '' : ` against ${JSON.stringify(d.base)}`}: ours ${show(
      d.ours,
    )}, Node ${show(d.theirs)}`;
    const bothParsed = !d.ours.failure && !d.theirs.failure;
    const deviation = nodeDeviation(d.input, d.base, d.ours, d.theirs);
    if (d.idna || (bothParsed && reachesIdna(d.input) && differsOnlyInHost(d.ours, d.theirs))) {
      known.push(`${line} (the IDNA libraries disagree on the name)`);
    } else if (deviation) {
      known.push(`${line} (${deviation})`);
    } else {
      const parts = bothParsed ? PARTS.filter((p) => d.ours[p] !== d.theirs[p]) : [];
      faults.push(`${line}${parts.length ? ` (${parts.join(', ')})` : ''}`);
    }
  }
  t.diagnostic(`${cases.length} inputs; ${cases.length - differing.length} alike; ${known.length} known differences`);
  for (const line of known) t.diagnostic(`  ${line}`);
  assert.deepEqual(faults, [], `${faults.length} differences beyond the known ones`);
});
