// Builds a lived-in machine for the Hub in one folder: the suite-app simulator installed as most of the
// suite's applications, a Documents folder of real files, and the applications' recent-documents logs
// naming them, opened over the last days. The applications are the Hub's own catalogue, as
// `hub-invoke --catalogue` prints it.
//
//   node tools/demo/make-sandbox.mjs ROOT --simulator build/tools/suite-app-simulator/suite-app-simulator
//        --hub-invoke build/tools/hub-invoke/hub-invoke [--account-site URL [--site SITE]]
//
// --account-site stores URL (the account-site peer, tools/account-site/) as the Hub's "accountSite" in the
// sandbox's settings, in the folder of the Hub built for SITE (the build's ULVANOR_SITE; by default
// https://ulvanor.example).
//
// ROOT must be empty or missing. It ends up holding:
//   local/        LOCALAPPDATA: <AppName>/<executable> for each installed application, Ulvanor/recent/*.jsonl
//   Documents/    the documents the logs name
//   config/ data/ cache/   XDG_CONFIG_HOME (the Hub's settings), XDG_DATA_HOME and XDG_CACHE_HOME (WebKit)
//   config/<identifier>/settings.json   with --account-site only
//   environment   KEY=VALUE lines to run the Hub or hub-invoke in the sandbox (with a session bus address
//                 that leads nowhere)
//   expected.json what installed_apps and recent_documents should answer there
//
// Window tests import makeSandbox() and get the same description back; they may pass their own list of
// documents (in the form of `documents` below) to add one the demo does not need.

import { chmodSync, copyFileSync, mkdirSync, readdirSync, existsSync, writeFileSync, appendFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

// The Hub's catalogue: [{slug, name, executableStem, extensions, documents: 'file' | 'folder', ...}] in its
// order, which is the order of installed_apps.
export function readCatalogue(hubInvoke) {
  if (!hubInvoke || !existsSync(hubInvoke)) throw new Error(`hub-invoke is missing: ${hubInvoke}`);
  const result = spawnSync(hubInvoke, ['--catalogue'], { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`hub-invoke --catalogue failed: ${result.error?.message ?? result.stderr}`);
  return JSON.parse(result.stdout);
}

// Kezzo and Pomra stay uninstalled: the Hub offers their download, and Kezzo's history stays hidden. Every
// other application of the catalogue is installed.
export const uninstalledSlugs = ['kezzo', 'pomra'];

// `ago`: how long before now each opening was, newest first; the newest one is what the Hub shows.
// `hidden`: why the Hub leaves it out. A document of an application whose documents are folders (Rufto's)
// is made as a folder.
export const documents = [
  { app: 'ivra', file: 'Work/Quarterly Report Q3.uvir', title: 'Quarterly Report Q3', ago: [14 * MINUTE, 26 * HOUR, 3 * DAY] },
  { app: 'tabix', file: 'Work/Budget 2026.uvtb', title: 'Budget 2026', ago: [38 * MINUTE, 2 * DAY] },
  { app: 'morva', file: 'Work/Product Launch.uvmo', title: 'Product Launch — Spring Edition', ago: [95 * MINUTE] },
  { app: 'qd', file: 'Notes/Meeting Notes 12 May.md', title: 'Meeting notes, 12 May', ago: [3 * HOUR + 10 * MINUTE] },
  { app: 'wendal', file: 'Home/Lease Agreement.pdf', title: 'Lease Agreement', ago: [5 * HOUR] },
  { app: 'rufto', file: 'Research/Thesis Sources.uvrf', title: 'Thesis Sources', ago: [8 * HOUR, 4 * DAY] },
  { app: 'ivra', file: 'Home/Letter to the Landlord.uvir', title: 'Letter to the Landlord', ago: [22 * HOUR] },
  { app: 'tabix', file: 'Home/Household Expenses.uvtb', title: 'Household Expenses', ago: [27 * HOUR] },
  { app: 'qd', file: 'Notes/Reading List.markdown', title: 'Reading List', ago: [31 * HOUR] },
  { app: 'morva', file: 'Work/Team Offsite.uvms', title: 'Team Offsite', ago: [2 * DAY + HOUR] },
  { app: 'wendal', file: 'Travel/Conference Ticket.pdf', title: 'Conference Ticket — Lisbon', ago: [2 * DAY + 5 * HOUR] },
  { app: 'ivra', file: 'Work/Grant Proposal Draft.uvir', title: 'Grant Proposal (draft)', ago: [3 * DAY + 2 * HOUR] },
  { app: 'tabix', file: 'Work/Sales Forecast.uvtb', title: 'Sales Forecast', ago: [4 * DAY + 30 * MINUTE] },
  { app: 'rufto', file: 'Research/Market Research.uvrf', title: 'Market Research', ago: [5 * DAY + 3 * HOUR] },
  { app: 'qd', file: 'Notes/Release Notes.md', title: 'Release Notes', ago: [5 * DAY + 6 * HOUR] },
  { app: 'wendal', file: 'Home/Invoice 1042.pdf', title: 'Invoice 1042', ago: [6 * DAY] },
  { app: 'ivra', file: 'Home/Recipe Collection.uvir', title: 'Recipe Collection', ago: [8 * DAY] },
  { app: 'kezzo', file: 'Work/Customers.sqlite', title: 'Customers', ago: [50 * MINUTE], hidden: 'Kezzo is not installed' },
  { app: 'ivra', file: 'Work/Old Draft.uvir', title: 'Old Draft', ago: [4 * HOUR], hidden: 'the file was deleted' },
  { app: 'qd', file: 'Notes/Scratch.md', title: 'Scratch', ago: [2 * HOUR], hidden: 'forgotten in the Hub' },
];

function contentOf(document) {
  const extension = path.extname(document.file).toLowerCase();
  if (extension === '.pdf') return `%PDF-1.4\n% ${document.title}\n%%EOF\n`;
  if (extension === '.md' || extension === '.markdown') return `# ${document.title}\n\nWritten in QD.\n`;
  return `${document.title}\n`;
}

function makeDocument(documentsFolder, document, app) {
  const file = path.join(documentsFolder, document.file);
  mkdirSync(path.dirname(file), { recursive: true });
  if (app.documents === 'folder') {
    mkdirSync(file, { recursive: true });
    writeFileSync(path.join(file, 'sources.json'), `${JSON.stringify({ title: document.title, sources: [] })}\n`);
  } else if (document.hidden !== 'the file was deleted') {
    writeFileSync(file, contentOf(document));
  }
  return file;
}

// Where the Hub looks first: LOCALAPPDATA/<name>/<executable stem>.
function installApps(localAppData, simulator, installed) {
  for (const app of installed) {
    const executable = path.join(localAppData, app.name, app.executableStem);
    mkdirSync(path.dirname(executable), { recursive: true });
    copyFileSync(simulator, executable);
    chmodSync(executable, 0o755);
  }
}

// Compact JSON in the logs' member order, one line per opening, oldest first in each log as appended.
function writeLogs(recentFolder, placed, now) {
  mkdirSync(recentFolder, { recursive: true });
  const openings = placed.flatMap(({ document, file }) =>
    document.ago.map((ago) => ({ app: document.app, path: file, title: document.title, opened: now - ago })));
  openings.sort((a, b) => a.opened - b.opened);
  for (const { app, path: file, title, opened } of openings) {
    const line = JSON.stringify({ app, path: file, title, opened: new Date(opened).toISOString() });
    appendFileSync(path.join(recentFolder, `${app}.jsonl`), `${line}\n`);
  }
  // Forgotten a minute after it was last opened.
  for (const { document, file } of placed.filter(({ document }) => document.hidden === 'forgotten in the Hub')) {
    const forget = new Date(Math.floor((now - document.ago[0] + MINUTE) / 1000) * 1000).toISOString().replace('.000Z', 'Z');
    appendFileSync(path.join(recentFolder, 'hub.jsonl'), `${JSON.stringify({ path: file, forget })}\n`);
  }
}

// The Hub keeps its settings in a folder named after its site: https://ulvanor.example -> example.ulvanor.hub.
export function identifierForSite(site) {
  const host = site.replace(/^[^:]*:\/\//, '').split(/[:/]/)[0];
  return [...host.split('.').reverse(), 'hub'].join('.').toLowerCase();
}

function writeAccountSite(configHome, site, accountSite) {
  const folder = path.join(configHome, identifierForSite(site));
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, 'settings.json'), `${JSON.stringify({ accountSite }, null, 2)}\n`, { mode: 0o600 });
}

function expectedAnswers(placed, installed, now) {
  const recent = placed
    .filter(({ document }) => !document.hidden)
    .map(({ document, file }) => ({
      title: document.title,
      name: path.basename(file),
      app: document.app,
      openedMs: now - Math.min(...document.ago),
    }))
    .sort((a, b) => b.openedMs - a.openedMs);
  return { installed: installed.map(({ slug }) => slug), recent };
}

export function makeSandbox(
  root,
  {
    simulator,
    hubInvoke,
    now = Date.now(),
    documents: listed = documents,
    accountSite = null,
    site = 'https://ulvanor.example',
  } = {},
) {
  if (!simulator || !existsSync(simulator)) throw new Error(`the suite-app simulator is missing: ${simulator}`);
  const catalogue = readCatalogue(hubInvoke);
  const appOf = (document) => {
    const app = catalogue.find(({ slug }) => slug === document.app);
    if (!app) throw new Error(`${document.file}: the catalogue has no application "${document.app}"`);
    return app;
  };
  if (existsSync(root) && readdirSync(root).length > 0) throw new Error(`${root} is not empty`);
  root = path.resolve(root);
  const folder = (...parts) => {
    const made = path.join(root, ...parts);
    mkdirSync(made, { recursive: true });
    return made;
  };
  const localAppData = folder('local');
  const documentsFolder = folder('Documents');
  // Log times carry milliseconds; the answers are compared to the millisecond.
  now = Math.floor(now);

  const installed = catalogue.filter(({ slug }) => !uninstalledSlugs.includes(slug));
  installApps(localAppData, simulator, installed);
  const placed = listed.map((document) => ({ document, file: makeDocument(documentsFolder, document, appOf(document)) }));
  writeLogs(path.join(localAppData, 'Ulvanor', 'recent'), placed, now);

  const environment = {
    LOCALAPPDATA: localAppData,
    XDG_CONFIG_HOME: folder('config'),
    XDG_DATA_HOME: folder('data'),
    XDG_CACHE_HOME: folder('cache'),
    // The system's folders only, so no suite application installed on this machine is found.
    PATH: '/usr/bin:/bin',
    USERNAME: 'alex',
    NO_AT_BRIDGE: '1', // no accessibility bus under Xvfb
    // A session bus that is not there: nothing run in the sandbox reaches your keyring (or anything else
    // on your session bus). The demo gives it a bus and a keyring of its own instead.
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(root, 'no-session-bus')}`,
  };
  if (accountSite) writeAccountSite(environment.XDG_CONFIG_HOME, site, accountSite);
  const expected = { ...expectedAnswers(placed, installed, now), ...(accountSite ? { accountSite } : {}) };
  writeFileSync(path.join(root, 'environment'), Object.entries(environment).map(([k, v]) => `${k}=${v}\n`).join(''));
  writeFileSync(path.join(root, 'expected.json'), `${JSON.stringify(expected, null, 2)}\n`);
  return { root, environment, documentsFolder, expected };
}

const usage = 'usage: make-sandbox.mjs ROOT --simulator SIMULATOR --hub-invoke HUB_INVOKE [--account-site URL [--site SITE]]';

function main(argv) {
  const [root, ...rest] = argv;
  const options = {};
  const names = { '--simulator': 'simulator', '--hub-invoke': 'hubInvoke', '--account-site': 'accountSite', '--site': 'site' };
  for (let i = 0; i < rest.length; i += 2) {
    if (!(rest[i] in names) || rest[i + 1] === undefined) {
      console.error(usage);
      return 2;
    }
    options[names[rest[i]]] = rest[i + 1];
  }
  if (!root || !options.simulator || !options.hubInvoke) {
    console.error(usage);
    return 2;
  }
  const sandbox = makeSandbox(root, options);
  console.log(sandbox.root);
  return 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    process.exitCode = main(process.argv.slice(2));
  } catch (error) {
    console.error(`make-sandbox: ${error.message}`);
    process.exitCode = 1;
  }
}
