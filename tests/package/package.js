// What the package tests share: where the build and its package are, running a tool to its end, and reading
// the files a desktop reads (a launcher entry, a PNG's size).

import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
export const buildDir = path.resolve(process.env.HUB_BUILD_DIR ?? path.join(repoRoot, 'build'));
// Made by tests/package/run.sh (tools/make-package.sh) before the tests start.
export const packageFile = process.env.HUB_PACKAGE;
export const programName = 'ulvanor-hub';

// Runs a tool with an argument vector and a deadline, and answers how it ended whatever the status.
export function run(command, args, { deadlineMs = 120_000, env = process.env } = {}) {
  return new Promise((resolve) => {
    execFile(command, args, { timeout: deadlineMs, env, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 },
      (error, stdout, stderr) => {
        const status = error ? (typeof error.code === 'number' ? error.code : -1) : 0;
        resolve({ status, stdout, stderr, output: `${stdout}${stderr}` });
      });
  });
}

// Runs a tool that must succeed and answers what it printed.
export async function succeed(command, args, options) {
  const result = await run(command, args, options);
  if (result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} exited with ${result.status}:\n${result.output}`);
  }
  return result.stdout;
}

// The keys of a launcher entry's [Desktop Entry] group.
export async function desktopEntry(file) {
  const entry = {};
  let group = null;
  for (const line of (await readFile(file, 'utf8')).split('\n')) {
    const header = /^\[(.*)\]$/.exec(line);
    if (header) group = header[1];
    else if (group === 'Desktop Entry' && /^[A-Za-z0-9-]+=/.test(line)) {
      const at = line.indexOf('=');
      entry[line.slice(0, at)] = line.slice(at + 1);
    }
  }
  return entry;
}

// A PNG's width and height, from its header chunk.
export async function pngSize(file) {
  const bytes = await readFile(file);
  if (bytes.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${file} is not a PNG`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

export async function projectVersion() {
  const cache = await readFile(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  return /^CMAKE_PROJECT_VERSION:STATIC=(.*)$/m.exec(cache)[1];
}
