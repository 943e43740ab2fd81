// The page and the native side agree on every command the page sends: each command the page's scripts
// call through the bridge is in the command table, as hub-invoke lists it, and the call sends exactly the
// argument names the command declares (every one it requires, none it does not know). A command renamed,
// or an argument renamed on either side, fails here instead of failing quietly in the window.
//
// The calls are read from the scripts' text: a call of one of the scripts' bridge helpers whose first
// argument is the command's name, and whose second is an object written out there, a variable that is
// only ever given objects written out in the same file, or a call of a function of that file that returns
// objects written out.

import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve, relative } from 'node:path';

const root = resolve(import.meta.dirname, '..', '..');
const buildDir = resolve(process.env.HUB_BUILD_DIR ?? 'build');
const hubInvoke = join(buildDir, 'tools/hub-invoke/hub-invoke');

// The page's scripts (their own tests aside) and the bridge helpers each one calls commands with.
const scripts = [
  ...['app.js', 'core.js'].map((name) => join(root, 'src', name)),
  ...readdirSync(join(root, 'src', 'shell')).filter((name) => name.endsWith('.js') && !name.endsWith('.test.js'))
    .map((name) => join(root, 'src', 'shell', name)),
];
const helpers = ['native', 'native.invoke', 'call', 'attempt', 'invoke', 'host.invoke', 'UlvanorHost.invoke'];
// Scripts that must be found calling commands: a helper renamed there would otherwise hide all of its calls.
const callers = ['src/app.js', 'src/shell/account.js', 'src/shell/titlebar.js', 'src/shell/about.js'];

// The index just past the string, template or bracket that opens at `start`.
function skipQuoted(text, start) {
  const quote = text[start];
  let at = start + 1;
  while (at < text.length && text[at] !== quote) at += text[at] === '\\' ? 2 : 1;
  return at + 1;
}

// The top-level members of the object literal opening at `start` ("{"): their names, or null for one that
// cannot be read from the text (a spread, a computed name).
function objectKeys(text, start) {
  const members = [];
  let depth = 0;
  let member = '';
  for (let at = start; at < text.length;) {
    const char = text[at];
    if (char === '"' || char === "'" || char === '`') {
      const end = skipQuoted(text, at);
      if (depth === 1) member += text.slice(at, end);
      at = end;
      continue;
    }
    if ('{[('.includes(char)) depth += 1;
    if ('}])'.includes(char)) depth -= 1;
    if (depth === 0) {
      members.push(member);
      break;
    }
    if (depth === 1 && char === ',') {
      members.push(member);
      member = '';
    } else if (depth >= 1 && !(depth === 1 && char === '{' && at === start)) {
      member += char;
    }
    at += 1;
  }
  return members.map((text) => text.trim()).filter((text) => text !== '').map((member) => {
    const named = /^(?:([A-Za-z_$][\w$]*)|'([^']*)'|"([^"]*)")\s*(?::|$)/.exec(member);
    return named ? (named[1] ?? named[2] ?? named[3]) : null;
  });
}

// The key sets a variable of the file is given: every "name = { ... }" in it.
function assignedObjects(text, name) {
  const assignments = [...text.matchAll(new RegExp(`\\b${name}\\s*=\\s*\\{`, 'g'))];
  return assignments.map((match) => objectKeys(text, match.index + match[0].length - 1));
}

// The key sets a function of the file answers: each object written out after "return", or as a branch of
// a "?:" there, in the body of "function name(...)".
function returnedObjects(text, name) {
  const declaration = new RegExp(`\\bfunction\\s+${name}\\s*\\([^)]*\\)\\s*\\{`).exec(text);
  if (!declaration) return [];
  const bodyStart = declaration.index + declaration[0].length - 1;
  const body = text.slice(bodyStart, skipBlock(text, bodyStart));
  const found = [];
  for (const statement of body.matchAll(/\breturn\b[^;]*;/g)) {
    for (const literal of statement[0].matchAll(/(?:return|\?|:)\s*\{/g)) {
      found.push(objectKeys(statement[0], literal.index + literal[0].length - 1));
    }
  }
  return found;
}

// The index just past the block opening at `start` ("{").
function skipBlock(text, start) {
  let depth = 0;
  for (let at = start; at < text.length; at += 1) {
    const char = text[at];
    if (char === '"' || char === "'" || char === '`') {
      at = skipQuoted(text, at) - 1;
    } else if (char === '{') {
      depth += 1;
    } else if (char === '}' && (depth -= 1) === 0) {
      return at + 1;
    }
  }
  return text.length;
}

// Every call of a bridge helper with a command name in `file`: {where, command, sent: [key sets] | null}.
function callsIn(file) {
  const text = readFileSync(file, 'utf8');
  const helper = helpers.map((name) => name.replace('.', '\\.')).join('|');
  const pattern = new RegExp(`(?<![\\w$.])(?:${helper})\\(\\s*(['"])([^'"\\n]+)\\1\\s*([,)])`, 'g');
  return [...text.matchAll(pattern)].map((match) => {
    const where = `${relative(root, file)}:${text.slice(0, match.index).split('\n').length}`;
    const command = match[2];
    if (match[3] === ')') return { where, command, sent: [[]] };
    const rest = match.index + match[0].length;
    const argument = /^\s*(\{|[A-Za-z_$][\w$]*)(\s*\()?/.exec(text.slice(rest));
    if (!argument) return { where, command, sent: null };
    if (argument[1] === '{') return { where, command, sent: [objectKeys(text, rest + argument[0].length - 1)] };
    if (argument[2]) {
      const returned = returnedObjects(text, argument[1]);
      return { where, command, sent: returned.length > 0 ? returned : null };
    }
    const assigned = assignedObjects(text, argument[1]);
    return { where, command, sent: assigned.length > 0 ? assigned : null };
  });
}

describe('the commands the page sends', () => {
  const table = new Map(JSON.parse(execFileSync(hubInvoke, ['--commands'], { encoding: 'utf8' }))
    .map(({ name, params }) => [name, params]));
  const calls = scripts.flatMap(callsIn);

  test('are found in every script that calls commands', () => {
    for (const caller of callers) {
      assert.ok(calls.some(({ where }) => where.startsWith(`${caller}:`)), `no command call found in ${caller}`);
    }
  });

  for (const { where, command, sent } of calls) {
    test(`${where} ${command}`, () => {
      assert.ok(table.has(command), `${command} is not a command of the table`);
      assert.ok(sent, 'the arguments cannot be read from the script');
      const declared = table.get(command);
      const known = declared.map(({ key }) => key);
      const required = declared.filter(({ kind }) => kind !== 'optional').map(({ key }) => key);
      for (const keys of sent) {
        assert.ok(!keys.includes(null), `an argument name cannot be read from the script: ${JSON.stringify(keys)}`);
        assert.deepEqual(keys.filter((key) => !known.includes(key)), [], `${command} declares ${JSON.stringify(known)}`);
        assert.deepEqual(required.filter((key) => !keys.includes(key)), [], `${command} requires ${JSON.stringify(required)}`);
      }
    });
  }
});
