// Asks the real command table, through hub-invoke, what the Hub would show in a sandbox made by
// make-sandbox.mjs, and compares it with what the sandbox was made to hold (its account site too, when it has one).
//
//   node tools/demo/verify-sandbox.mjs ROOT HUB_INVOKE
//
// Prints the recent documents as the Hub lists them; exits 1 when an answer differs from expected.json.

import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import assert from 'node:assert/strict';

function sandboxEnvironment(root) {
  const lines = readFileSync(path.join(root, 'environment'), 'utf8').split('\n').filter(Boolean);
  return Object.fromEntries(lines.map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]));
}

function invoke(hubInvoke, env, command, args) {
  const result = spawnSync(hubInvoke, args ? [command, JSON.stringify(args)] : [command], { encoding: 'utf8', env });
  if (result.status !== 0) throw new Error(`hub-invoke ${command} failed: ${result.stderr || result.error}`);
  return JSON.parse(result.stdout);
}

function main([root, hubInvoke]) {
  if (!root || !hubInvoke) {
    console.error('usage: verify-sandbox.mjs ROOT HUB_INVOKE');
    return 2;
  }
  const expected = JSON.parse(readFileSync(path.join(root, 'expected.json'), 'utf8'));
  const env = { HOME: process.env.HOME ?? root, ...sandboxEnvironment(root) };

  const installed = invoke(hubInvoke, env, 'installed_apps').map(({ slug }) => slug);
  const recent = invoke(hubInvoke, env, 'recent_documents');
  for (const { app, title, name, openedMs } of recent) {
    console.log(`  ${new Date(openedMs).toISOString().slice(0, 16).replace('T', ' ')}  ${app.padEnd(6)}  ${title}  (${name})`);
  }
  assert.deepEqual(installed, expected.installed, 'installed_apps');
  assert.deepEqual(recent.map(({ title, name, app, openedMs }) => ({ title, name, app, openedMs })), expected.recent, 'recent_documents');
  if (expected.accountSite) {
    assert.equal(invoke(hubInvoke, env, 'get_setting', { key: 'accountSite' }), expected.accountSite, 'accountSite');
    console.log(`the Hub signs in at ${expected.accountSite}`);
  }
  console.log(`hub-invoke lists ${recent.length} recent documents and ${installed.length} installed applications, as expected`);
  return 0;
}

try {
  process.exitCode = main(process.argv.slice(2));
} catch (error) {
  console.error(`verify-sandbox: ${error.message}`);
  process.exitCode = 1;
}
