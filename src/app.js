// The Hub's page: one state object, renderers that rebuild whole containers from it, and every click and
// key turned into a named native command. Record texts only ever enter the page as DOM text or attribute
// values, never as markup.

import { dueLabel, filterHub, greetingFor, initials, normaliseHubSummary, relativeOpened } from './core.js';
import { anchorForEvent, openContextMenu } from './shell/context-menu.js';

document.documentElement.dataset.scriptsRan = 'true';

// The suite's web site, written in by the build as it packs the page (the build's ULVANOR_SITE).
const siteAddress = '@ULVANOR_SITE@';

const noBridgeMessage = 'Ulvanor Hub needs its desktop window for this action.';
const starredStorageKey = 'ulvanor.hub.starred';
const toastMilliseconds = 2800;
const refreshMilliseconds = 15_000;

const appNames = {
  ivra: 'Ivra',
  tabix: 'Tabix',
  morva: 'Morva',
  kezzo: 'Kezzo',
  rufto: 'Rufto',
  qd: 'QD',
  pomra: 'Pomra',
  wendal: 'Wendal',
};

const appColours = {
  ivra: ['#126ff2', '#e5f0ff'],
  tabix: ['#0db56c', '#e4f8ec'],
  morva: ['#ff7616', '#fff0e3'],
  kezzo: ['#6d3be8', '#efe9ff'],
  rufto: ['#6548e7', '#eeeaff'],
  qd: ['#2449ed', '#e8edff'],
  pomra: ['#ef334f', '#ffe9ed'],
  wendal: ['#8c6e00', '#fcf6d8'],
};
const otherAppColours = ['#0869e8', '#e7f1ff'];

const state = {
  apps: [],
  recents: [],
  workspaces: [],
  upcoming: [],
  query: '',
  view: 'home',
  accountName: null,
  refreshing: false,
  accountRefreshing: false,
  // Whether the application and document lists have been read once: until then the page does not claim
  // that there are none.
  listsRead: false,
  // The person's local user name, as `local_user` answered it; null until then.
  localUser: null,
  // The greeting and the name it greets; null leaves the page's own text.
  greeting: null,
  welcomeName: null,
  // The document keys starred on this machine, as stored.
  starred: starredKeys(),
  // Starred documents older than the recent list reaches, as `starred_documents` last answered.
  starredBeyond: [],
  // The application the recent list is narrowed to, or null for all of them. Not kept between starts.
  appFilter: null,
  // The row that is the recent list's one tab stop, and where it was, for when that row goes.
  focusedRecent: null,
  focusedIndex: 0,
  // The ids the recent table listed when it was last drawn, so a redraw announces only what changed.
  announcedIds: null,
  // What the account dialog says while a sign-in is under way, or after a sign-in or sign-out failed;
  // null lets it describe the account.
  dialogNote: null,
};

let toastTimer = null;

// ---- Small helpers

const byId = (id) => document.getElementById(id);

function text(value) {
  return value === undefined || value === null ? '' : String(value);
}

function list(value) {
  return Array.isArray(value) ? value : [];
}

// How a failure reads for the person: a command's failure text unchanged, an error object as "Error: message".
function failureText(failure) {
  return String(failure);
}

// Builds an element. Attributes are set as attribute values; children that are not nodes become text nodes.
function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === undefined || value === null) continue;
    node.setAttribute(name, text(value));
  }
  node.append(...children.map((child) => (child instanceof Node ? child : text(child))));
  return node;
}

function fill(id, ...nodes) {
  byId(id)?.replaceChildren(...nodes);
}

function appIcon(slug) {
  return element('img', { src: `./assets/${encodeURIComponent(text(slug))}.png`, alt: '' });
}

function emptyState(className, heading, line) {
  return element('div', { class: className }, element('div', {}, element('strong', {}, heading), element('span', {}, line)));
}

function queryIsSet() {
  return state.query.trim() !== '';
}

// ---- Command bridge

function hasBridge() {
  return typeof globalThis.UlvanorHost?.invoke === 'function';
}

async function native(command, args = {}) {
  if (!hasBridge()) throw new Error(noBridgeMessage);
  return globalThis.UlvanorHost.invoke(command, args);
}

function accountScript() {
  const account = globalThis.Account;
  return account !== null && typeof account === 'object' ? account : null;
}

// ---- Toast

function toast(message) {
  const box = byId('toast');
  if (!box) return;
  box.textContent = message;
  box.classList.add('show');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => {
    toastTimer = null;
    box.classList.remove('show');
  }, toastMilliseconds);
}

// ---- Stars (kept in this machine's page storage, keyed by application and file name)

function documentKey(item) {
  return `${text(item.app)}:${text(item.name)}`;
}

function starredKeys() {
  try {
    const stored = JSON.parse(localStorage.getItem(starredStorageKey));
    return new Set(list(stored).filter((key) => typeof key === 'string'));
  } catch {
    return new Set();
  }
}

// The stored set is read again first, so a star given meanwhile elsewhere is kept.
function setStar(item) {
  const keys = starredKeys();
  const key = documentKey(item);
  if (keys.has(key)) keys.delete(key);
  else keys.add(key);
  try {
    localStorage.setItem(starredStorageKey, JSON.stringify([...keys]));
    state.starred = keys;
  } catch (error) {
    toast(failureText(error));
  }
  render();
}

// ---- Rendering

// The documents of the current view before the search and the application filter. The starred view also
// lists the starred documents beyond the recent list, which are older than all of it.
function viewDocuments() {
  if (state.view !== 'starred') return state.recents;
  const listed = new Set(state.recents.map((item) => item.id));
  const beyond = state.starredBeyond.filter((item) => !listed.has(item.id));
  return [...state.recents, ...beyond].filter((item) => state.starred.has(documentKey(item)));
}

// Each application with documents in the view, in the order of its first document.
function filterApps(documents) {
  return [...new Set(documents.map((item) => text(item.app)))];
}

// The chosen application while it still has documents in the view.
function activeAppFilter(documents) {
  return filterApps(documents).includes(state.appFilter) ? state.appFilter : null;
}

function visibleState() {
  const documents = viewDocuments();
  const visible = filterHub(state.apps, documents, state.query);
  const app = activeAppFilter(documents);
  if (app === null) return visible;
  return { apps: visible.apps, recents: visible.recents.filter((item) => text(item.app) === app) };
}

function recentById(id) {
  return state.recents.find((item) => item.id === id) ?? state.starredBeyond.find((item) => item.id === id) ?? null;
}

// A document beyond the recent list resolves on the native side only with the star that keeps it.
function recentArguments(id) {
  if (state.recents.some((item) => item.id === id)) return { id };
  const beyond = state.starredBeyond.find((item) => item.id === id);
  return beyond ? { id, starred: documentKey(beyond) } : { id };
}

function actionAttribute(app) {
  return app.installed ? { 'data-launch': app.slug } : { 'data-download': app.slug };
}

function appCard(app) {
  const [ink, soft] = appColours[app.slug] ?? otherAppColours;
  const card = element(
    'article',
    { class: app.installed ? 'app-card' : 'app-card unavailable' },
    element(
      'button',
      // Named by what it shows (the name and the description), so a person using speech input can say it.
      { type: 'button', ...actionAttribute(app) },
      appIcon(app.slug),
      element('strong', {}, app.name),
      element('small', {}, app.description),
    ),
    element('button', { type: 'button', class: 'new-button', ...actionAttribute(app) }, app.installed ? '+ New' : 'Install'),
  );
  card.style.setProperty('--card-colour', ink);
  card.style.setProperty('--card-soft', soft);
  return card;
}

function appNavItem(app) {
  return element(
    'button',
    { type: 'button', class: app.installed ? '' : 'unavailable', ...actionAttribute(app) },
    appIcon(app.slug),
    element('span', {}, app.name),
    element('i', { title: app.installed ? 'Installed' : 'Available to install' }),
  );
}

function installedSummaryText(count) {
  if (count === 0) return 'Install an Ulvanor app to bring it into the Hub.';
  return `${count} installed Ulvanor app${count === 1 ? '' : 's'}. One place to start.`;
}

function renderApps(apps) {
  if (apps.length > 0) {
    fill('appCards', ...apps.map(appCard));
  } else if (queryIsSet()) {
    fill('appCards', emptyState('empty-recents', 'No matching apps', 'Try another search.'));
  } else {
    fill('appCards', emptyState('empty-recents', 'No installed Ulvanor apps', 'Install an app and it will appear here.'));
  }
  fill('appNav', ...state.apps.map(appNavItem));
  fill('suiteIcons', ...state.apps.slice(0, 4).map((app) => appIcon(app.slug)));
  const summary = byId('installedSummary');
  if (summary) summary.textContent = installedSummaryText(state.apps.length);
}

// A row of the recent grid. The list is one tab stop (the arrow keys move between rows), so the buttons in
// a row are reached by pointer, the row's keys and its menu, not by Tab.
function recentRow(item) {
  const starred = state.starred.has(documentKey(item));
  return element(
    'div',
    { class: 'recent-row', 'data-recent': item.id, role: 'row', tabindex: '-1' },
    element(
      'div',
      { class: 'star-cell', role: 'gridcell' },
      element(
        'button',
        {
          type: 'button',
          class: starred ? 'star on' : 'star',
          'data-star': item.id,
          'aria-label': `${starred ? 'Remove from' : 'Add to'} starred`,
          'aria-pressed': String(starred),
          tabindex: '-1',
        },
        starred ? '★' : '☆',
      ),
    ),
    element(
      'div',
      { class: 'document-name', role: 'gridcell', title: item.path },
      appIcon(item.app),
      element('div', {}, element('strong', {}, item.title), element('small', {}, item.name)),
    ),
    element('div', { class: 'recent-app', role: 'gridcell' }, appIcon(item.app), element('span', {}, appNames[item.app] ?? item.app)),
    element('span', { class: 'recent-time', role: 'gridcell' }, relativeOpened(item.openedMs)),
    element('span', { class: 'recent-owner', role: 'gridcell' }, state.accountName ?? 'You'),
    element(
      'div',
      { class: 'recent-actions', role: 'gridcell' },
      element('button', { type: 'button', class: 'forget-recent', 'data-forget': item.id, 'aria-label': `Forget ${text(item.title)}`, tabindex: '-1' }, '×'),
      element('button', { type: 'button', class: 'row-more', 'data-recent': item.id, 'aria-label': `Open ${text(item.title)}`, tabindex: '-1' }, '›'),
    ),
  );
}

function recentsEmptyState() {
  if (state.view === 'starred') {
    return emptyState('empty-recents', 'Nothing starred yet', 'Use the star beside a recent document to keep it here.');
  }
  if (queryIsSet()) return emptyState('empty-recents', 'No matching documents', 'Try another search.');
  if (state.apps.length === 0) {
    return emptyState('empty-recents', 'No app history to show', 'Recent files will appear after an Ulvanor app is installed and used.');
  }
  return emptyState('empty-recents', 'No recent documents yet', 'Documents opened in Ulvanor apps will appear here.');
}

function filterButton(app, label, pressed) {
  return element('button', { type: 'button', class: 'recent-filter-button', 'data-filter': app, 'aria-pressed': String(pressed) }, label);
}

// "All" and one button per application with documents in the view.
function renderAppFilter() {
  const bar = byId('recentFilter');
  if (!bar) return;
  const documents = viewDocuments();
  const apps = filterApps(documents);
  const active = activeAppFilter(documents);
  bar.hidden = apps.length === 0;
  bar.replaceChildren(
    ...(apps.length === 0 ? [] : [filterButton('', 'All', active === null), ...apps.map((app) => filterButton(app, appNames[app] ?? app, active === app))]),
  );
}

// The row that keeps the tab stop: the one that had it, else the one now where it was.
function tabStopRow(rows) {
  const kept = rows.find((row) => row.dataset.recent === state.focusedRecent);
  return kept ?? rows[Math.min(state.focusedIndex, rows.length - 1)] ?? null;
}

function setTabStop(row) {
  for (const other of document.querySelectorAll('#recentTable .recent-row[tabindex="0"]')) other.tabIndex = -1;
  row.tabIndex = 0;
  state.focusedRecent = row.dataset.recent;
  state.focusedIndex = [...document.querySelectorAll('#recentTable .recent-row')].indexOf(row);
}

function renderRecents(recents) {
  const table = byId('recentTable');
  if (!table) return;
  const hadFocus = table.contains(document.activeElement);
  if (recents.length === 0) {
    table.removeAttribute('role');
    table.removeAttribute('aria-label');
    fill('recentTable', recentsEmptyState());
    return;
  }
  // A grid: one row per document, whose star and actions are buttons of their own.
  table.setAttribute('role', 'grid');
  table.setAttribute('aria-label', 'Recent documents');
  const heading = (label, attributes = {}) => element('span', { role: 'columnheader', ...attributes }, label);
  const head = element(
    'div',
    { class: 'recent-head', role: 'row' },
    heading('', { 'aria-label': 'Starred' }),
    heading('Name'),
    heading('App'),
    heading('Last opened'),
    heading('Owner', { class: 'recent-owner' }),
    heading('', { 'aria-label': 'Actions' }),
  );
  const rows = recents.map(recentRow);
  fill('recentTable', head, ...rows);
  const stop = tabStopRow(rows);
  setTabStop(stop);
  if (hadFocus) stop.focus({ preventScroll: true });
}

// Tells assistive technology what a redraw changed in the list: nothing when the same documents are
// listed, otherwise how many are new or gone. The table itself is not live: reading it whole again every
// refresh would drown everything else.
function announceRecentChanges() {
  const ids = state.recents.map((item) => item.id);
  const before = state.announcedIds;
  state.announcedIds = ids;
  if (before === null) return;
  const previous = new Set(before);
  const current = new Set(ids);
  const added = ids.filter((id) => !previous.has(id)).length;
  const removed = before.filter((id) => !current.has(id)).length;
  const parts = [];
  if (added > 0) parts.push(`${added} new document${added === 1 ? '' : 's'}`);
  if (removed > 0) parts.push(`${removed} document${removed === 1 ? '' : 's'} no longer listed`);
  if (parts.length > 0) announce(`${parts.join(', ')}.`);
}

function announce(message) {
  const status = byId('recentStatus');
  if (!status) return;
  // The same words twice in a row are a change too.
  status.textContent = status.textContent === message ? `${message}\u00a0` : message;
}

function workspaceIcon(workspace) {
  if (workspace.shared) return '♧';
  if (workspace.kind === 'pomra') return '▣';
  return '♙';
}

function renderWorkspaces() {
  if (state.accountName === null) {
    fill('workspaceNav', element('button', { type: 'button', 'data-action': 'account' }, element('span', {}, '♧'), 'Sign in to see workspaces'));
    return;
  }
  if (state.workspaces.length === 0) {
    fill('workspaceNav', element('button', { type: 'button', 'data-action': 'account' }, element('span', {}, '♙'), 'No workspaces yet'));
    return;
  }
  fill(
    'workspaceNav',
    ...state.workspaces.map((workspace) =>
      element(
        'button',
        {
          type: 'button',
          'data-workspace': workspace.kind,
          title: workspace.shared && workspace.owner ? `Shared by ${text(workspace.owner)}` : null,
        },
        element('span', {}, workspaceIcon(workspace)),
        workspace.title,
      ),
    ),
  );
}

function renderUpcoming() {
  if (state.accountName === null) {
    fill('upcomingList', emptyState('upcoming-empty', 'Sign in to see upcoming work', 'Pomra, Saffo and calendar dates will appear here.'));
    return;
  }
  if (state.upcoming.length === 0) {
    fill('upcomingList', emptyState('upcoming-empty', 'Nothing due in the next 14 days', 'Your connected workspaces are up to date.'));
    return;
  }
  fill(
    'upcomingList',
    ...state.upcoming.map((row) =>
      element(
        'button',
        { type: 'button', class: 'upcoming-item', 'data-upcoming': row.source },
        element('span', { class: `upcoming-mark ${text(row.source)}` }),
        element(
          'span',
          {},
          element('strong', {}, row.title),
          element('small', {}, `${text(row.label)} · ${dueLabel(row.dueAt, row.allDay)}`),
        ),
      ),
    ),
  );
}

function setText(id, value) {
  const node = byId(id);
  if (node) node.textContent = value;
}

// Typing sets the query from the field, so this writes only a query the page changed itself.
function renderSearch() {
  const search = byId('search');
  if (search && search.value !== state.query) search.value = state.query;
}

function renderWelcome() {
  if (state.greeting !== null) setText('greeting', state.greeting);
  if (state.welcomeName !== null) setText('welcomeName', state.welcomeName);
}

function accountDialogText(signedIn, shown) {
  if (state.dialogNote !== null) return state.dialogNote;
  return signedIn ? `${shown} is signed in on this Hub.` : 'Sign in through your browser to connect this Hub to your Ulvanor account.';
}

function renderAccount() {
  const signedIn = state.accountName !== null;
  const shown = state.accountName ?? 'Ulvanor account';
  setText('profileName', shown);
  setText('profileAvatar', initials(shown));
  byId('accountStateButton')?.classList.toggle('signed-out', !signedIn);
  setText('accountStateTitle', signedIn ? 'Signed in to Ulvanor' : 'Sign in to Ulvanor');
  setText('accountStateText', signedIn ? 'Your account and plan are connected.' : 'Keep your plan and settings with you.');
  setText('accountDialogCopy', accountDialogText(signedIn, shown));
  const signOut = byId('signOutButton');
  if (signOut) signOut.hidden = !signedIn;
}

// The one place the page's data enters the page: every container and text is drawn again from `state`.
function render() {
  const visible = visibleState();
  if (state.listsRead) {
    renderApps(visible.apps);
    renderAppFilter();
    renderRecents(visible.recents);
  }
  renderWorkspaces();
  renderUpcoming();
  renderSearch();
  renderWelcome();
  renderAccount();
  for (const link of document.querySelectorAll('.nav-link')) {
    link.classList.toggle('active', link.dataset.action === state.view);
  }
}

// ---- Actions

async function openWebsite(path) {
  try {
    await native('open_in_browser', { url: siteAddress + path });
  } catch (error) {
    toast(failureText(error));
  }
}

function download(slug) {
  return openWebsite(`/download/#${encodeURIComponent(text(slug))}`);
}

async function launch(slug) {
  const app = state.apps.find((candidate) => candidate.slug === slug);
  if (!app || !app.installed) {
    await download(slug);
    return;
  }
  try {
    await native('launch_app', { slug });
  } catch (error) {
    toast(failureText(error));
    // The application may have been removed since the list was drawn.
    await refreshLocalState();
  }
}

// The recent list with the paths its menu and tooltips show.
function readRecents() {
  return native('recent_documents', { withPaths: true });
}

// The starred documents the recent list no longer reaches; none when they cannot be read.
async function readStarredBeyond() {
  if (state.starred.size === 0) return [];
  try {
    return list(await native('starred_documents', { keys: [...state.starred] }));
  } catch {
    return [];
  }
}

// Re-reads the documents after one could not be used, so it drops out of the table.
async function rereadRecents() {
  try {
    const [recents, beyond] = await Promise.all([readRecents(), readStarredBeyond()]);
    state.recents = list(recents);
    state.starredBeyond = beyond;
  } catch {
    // Keep the list we have.
  }
  render();
  announceRecentChanges();
}

async function launchRecent(id) {
  try {
    await native('launch_recent', recentArguments(id));
  } catch (error) {
    toast(failureText(error));
    await rereadRecents();
  }
}

async function openContainingFolder(id) {
  try {
    await native('open_recent_folder', recentArguments(id));
  } catch (error) {
    toast(failureText(error));
    await rereadRecents();
  }
}

async function copyPath(item) {
  try {
    await writeToClipboard(text(item.path));
    toast('Path copied.');
  } catch (error) {
    toast(failureText(error));
  }
}

async function writeToClipboard(value) {
  if (globalThis.navigator?.clipboard?.writeText) {
    await navigator.clipboard.writeText(value);
    return;
  }
  // Without the asynchronous clipboard: a selected text copied by the editing command.
  const holder = element('textarea', { 'aria-hidden': 'true', style: 'position:fixed;top:0;left:0;width:1px;height:1px;opacity:0' }, value);
  document.body.append(holder);
  const returnFocus = document.activeElement;
  try {
    holder.select();
    if (!document.execCommand('copy')) throw new Error('the copy command was refused');
  } finally {
    holder.remove();
    returnFocus?.focus?.({ preventScroll: true });
  }
}

async function forgetRecent(id) {
  try {
    await native('forget_recent', recentArguments(id));
    const [recents, beyond] = await Promise.all([readRecents(), readStarredBeyond()]);
    state.recents = list(recents);
    state.starredBeyond = beyond;
    render();
    state.announcedIds = state.recents.map((item) => item.id);
    toast('Removed from recent documents.');
  } catch (error) {
    toast(failureText(error));
  }
}

function chooseAppFilter(app) {
  state.appFilter = app === '' ? null : app;
  render();
  const shown = visibleState().recents.length;
  const what = state.appFilter === null ? 'all applications' : appNames[state.appFilter] ?? state.appFilter;
  announce(`Showing ${shown} document${shown === 1 ? '' : 's'} from ${what}.`);
}

// ---- The recent list's keys and menu

const rowMoves = {
  ArrowDown: (index) => index + 1,
  ArrowUp: (index) => index - 1,
  Home: () => 0,
  End: (_, count) => count - 1,
};

function moveInRecents(row, key) {
  const rows = [...document.querySelectorAll('#recentTable .recent-row')];
  const next = rows[Math.max(0, Math.min(rows.length - 1, rowMoves[key](rows.indexOf(row), rows.length)))];
  setTabStop(next);
  next.focus();
}

function rowMenuItems(item) {
  const starred = state.starred.has(documentKey(item));
  return [
    { id: 'open', label: 'Open' },
    { id: 'folder', label: 'Open containing folder' },
    { id: 'copy', label: 'Copy path', disabled: text(item.path) === '' },
    { separator: true },
    { id: 'star', label: starred ? 'Unstar' : 'Star' },
    { id: 'forget', label: 'Remove from recent documents' },
  ];
}

function focusRecentRow(id) {
  const row = [...document.querySelectorAll('#recentTable .recent-row')].find((candidate) => candidate.dataset.recent === id);
  if (row) {
    setTabStop(row);
    row.focus();
  }
}

function chooseFromRowMenu(item, choice) {
  // The row may have been drawn again while the menu was open.
  focusRecentRow(item.id);
  if (choice === 'open') launchRecent(item.id);
  else if (choice === 'folder') openContainingFolder(item.id);
  else if (choice === 'copy') copyPath(item);
  else if (choice === 'star') setStar(item);
  else if (choice === 'forget') forgetRecent(item.id);
}

function openRowMenu(row, anchor) {
  const item = recentById(row.dataset.recent);
  if (!item) return;
  setTabStop(row);
  row.focus({ preventScroll: true });
  openContextMenu(document, rowMenuItems(item), anchor, {
    label: text(item.title),
    onSelect: (choice) => chooseFromRowMenu(item, choice),
  });
}

function handleContextMenu(event) {
  const origin = event.target instanceof Element ? event.target : null;
  const row = origin?.closest('#recentTable .recent-row');
  if (!row) return;
  event.preventDefault();
  openRowMenu(row, anchorForEvent(event));
}

// Left and Right move between the row and its buttons, as between the cells of a grid.
function moveAcrossRow(row, key) {
  const stops = [row, ...row.querySelectorAll('button')];
  const at = stops.indexOf(document.activeElement);
  const next = stops[Math.max(0, Math.min(stops.length - 1, at + (key === 'ArrowRight' ? 1 : -1)))];
  next.focus();
}

// Keys on a row of the recent list or a button in it, or false when the key is not one of them.
function handleRowKey(event, row) {
  const plain = !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  if ((event.key === 'ArrowLeft' || event.key === 'ArrowRight') && plain) {
    event.preventDefault();
    moveAcrossRow(row, event.key);
    return true;
  }
  if (rowMoves[event.key] && plain) {
    event.preventDefault();
    moveInRecents(row, event.key);
    return true;
  }
  if (event.key === 'Delete') {
    event.preventDefault();
    forgetRecent(row.dataset.recent);
    return true;
  }
  if (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey)) {
    // Instead of the engine's own menu event, which not every engine sends for these keys.
    event.preventDefault();
    openRowMenu(row, row.getBoundingClientRect());
    return true;
  }
  return false;
}

function showView(view) {
  state.view = view;
  render();
}

function clearSearch() {
  state.query = '';
}

function handleAction(action) {
  switch (action) {
    case 'account':
      openAccount();
      break;
    case 'website':
      openWebsite('/');
      break;
    case 'templates':
      toast('Templates are available from the start page in each app.');
      break;
    case 'apps':
      clearSearch();
      showView('home');
      byId('appsSection')?.scrollIntoView({ behavior: 'smooth' });
      break;
    case 'recent':
    case 'starred':
      showView(action);
      byId('recentSection')?.scrollIntoView({ behavior: 'smooth' });
      break;
    case 'home':
      clearSearch();
      showView('home');
      document.querySelector('.content-grid')?.scrollTo({ top: 0, behavior: 'smooth' });
      break;
    default:
      break;
  }
}

function openWorkspace(kind) {
  if (kind === 'pomra') launch('pomra');
  else if (kind === 'saffo') openWebsite('/saffo/');
  else showView('home');
}

function openUpcoming(source) {
  if (source === 'pomra') launch('pomra');
  else openWebsite('/saffo/');
}

// The order matters: a row's star and forget buttons sit inside an element that carries data-recent.
const clickRules = [
  ['data-launch', (target) => launch(target.dataset.launch)],
  ['data-download', (target) => download(target.dataset.download)],
  [
    'data-star',
    (target, event) => {
      event.stopPropagation();
      const item = recentById(target.dataset.star);
      if (item) setStar(item);
    },
  ],
  [
    'data-forget',
    (target, event) => {
      event.stopPropagation();
      forgetRecent(target.dataset.forget);
    },
  ],
  ['data-filter', (target) => chooseAppFilter(target.dataset.filter)],
  ['data-recent', (target) => launchRecent(target.dataset.recent)],
  ['data-workspace', (target) => openWorkspace(target.dataset.workspace)],
  ['data-upcoming', (target) => openUpcoming(target.dataset.upcoming)],
  ['data-action', (target) => handleAction(target.dataset.action)],
];

function handleClick(event) {
  const origin = event.target instanceof Element ? event.target : event.target?.parentElement;
  if (!origin) return;
  for (const [attribute, act] of clickRules) {
    const target = origin.closest(`[${attribute}]`);
    if (target) {
      act(target, event);
      return;
    }
  }
}

function handleKey(event) {
  const onRow = event.target instanceof Element && event.target.classList.contains('recent-row');
  if (event.key === 'Enter' && onRow) {
    launchRecent(event.target.dataset.recent);
    return;
  }
  const row = event.target instanceof Element ? event.target.closest('#recentTable .recent-row') : null;
  if (row && handleRowKey(event, row)) return;
  if ((event.ctrlKey || event.metaKey) && text(event.key).toLocaleLowerCase() === 'k') {
    event.preventDefault();
    byId('search')?.focus();
  }
}

function handleSearch(event) {
  state.query = event.target.value;
  render();
}

// ---- Account

// Signing out leaves the welcome line as it was.
function setAccountName(name) {
  const given = text(name);
  state.accountName = given === '' ? null : given;
  if (state.accountName === null) {
    state.workspaces = [];
    state.upcoming = [];
  } else {
    state.welcomeName = state.accountName.trim().split(/\s+/)[0];
  }
  state.dialogNote = null;
  render();
}

async function refreshAccountData() {
  if (!hasBridge() || state.accountName === null || state.accountRefreshing) return;
  state.accountRefreshing = true;
  try {
    const answer = await native('hub_account_summary');
    // A sign-out while the request was out makes its answer stale.
    if (answer?.status === 200 && state.accountName !== null) {
      const summary = normaliseHubSummary(answer.body);
      state.workspaces = summary.workspaces;
      state.upcoming = summary.upcoming;
      render();
    }
  } catch {
    // Background refreshes keep the last good lists without a message.
  } finally {
    state.accountRefreshing = false;
  }
}

async function refreshAccount() {
  const account = accountScript();
  if (!account || !hasBridge()) return;
  let name = null;
  try {
    name = await account.whoAmI();
  } catch {
    name = null;
  }
  setAccountName(name);
  await refreshAccountData();
}

function requireAccountScript() {
  const account = accountScript();
  if (!account) throw new Error('Ulvanor accounts are not available in this Hub.');
  return account;
}

function openAccount() {
  if (!hasBridge()) {
    openWebsite('/account/');
    return;
  }
  const dialog = byId('accountDialog');
  if (dialog && !dialog.open) dialog.showModal();
}

function showDialogNote(note) {
  state.dialogNote = note;
  render();
}

async function signInFromDialog() {
  const account = requireAccountScript();
  showDialogNote('Waiting for your browser…');
  const result = await account.signIn('hub', 'Ulvanor Hub', { onStep: (message) => showDialogNote(text(message)) });
  const name = text(account.displayName(result)) || 'Ulvanor user';
  setAccountName(name);
  await refreshAccountData();
  toast(`Signed in as ${name}.`);
}

async function signOutFromDialog() {
  await requireAccountScript().signOut();
  setAccountName(null);
  toast('Signed out of Ulvanor Hub.');
}

async function handleAccountForm(event) {
  event.preventDefault();
  const dialog = byId('accountDialog');
  const choice = event.submitter?.value ?? 'default';
  if (choice === 'cancel') {
    dialog?.close();
    return;
  }
  try {
    if (choice === 'signout') await signOutFromDialog();
    else await signInFromDialog();
    dialog?.close();
  } catch (error) {
    showDialogNote(failureText(error));
  }
}

// ---- Local state

async function refreshLocalState() {
  if (!hasBridge() || state.refreshing) return;
  state.refreshing = true;
  try {
    // Both lists come from the same refresh, so the cards and the table always agree.
    const [apps, recents, beyond] = await Promise.all([native('installed_apps'), readRecents(), readStarredBeyond()]);
    state.apps = list(apps);
    state.recents = list(recents);
    state.starredBeyond = beyond;
    state.listsRead = true;
    render();
    announceRecentChanges();
  } catch (error) {
    toast(failureText(error));
  } finally {
    state.refreshing = false;
  }
}

// Resolves once the page as it stands has been drawn: a task queued from an animation-frame callback runs
// after that frame's rendering.
function afterNextFrame() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
  });
}

function welcomeWord(localUser) {
  const word = text(localUser).trim().split(/\s+/)[0] || 'there';
  return /^[a-z]/.test(word) ? word[0].toUpperCase() + word.slice(1) : word;
}

// ---- Start-up

function setUpSidebarResize() {
  const panes = globalThis.Panes;
  if (typeof panes?.resizable !== 'function') return;
  try {
    panes.resizable({
      handle: byId('sidebar-handle'),
      variable: '--pane-hub-sidebar',
      key: 'hub.sidebar',
      min: 180,
      max: 420,
      initial: 230,
    });
  } catch (error) {
    // The sidebar keeps its stylesheet width.
    console.warn('The sidebar cannot be resized:', error);
  }
}

async function start() {
  state.greeting = greetingFor(new Date().getHours());
  if (!hasBridge()) {
    // Nothing can be read: the lists are as empty as they will ever be.
    state.listsRead = true;
    render();
    return;
  }
  // The page starts signed out; drawing that state also hides the dialog's sign-out button.
  render();
  // FIXME: on a two-core machine without a GPU the lists reach the screen some 0.4 s after the page's first
  // script (0.7 s where neither Inter nor Segoe UI is installed: finding the fallback face for each weight
  // and size adds to it), against 150 ms wanted. The commands answer within a millisecond; the time is the
  // web process's own: the first style, layout and paint of the page while its scripts load, and each
  // answer waits for the frame being painted when it arrives. About a fifth of it is WebKit matching fonts
  // (some hundred fontconfig matches for each face and size the page uses). Holding the page back until
  // the lists are in only moves the same work: measured, it saved nothing. An empty page takes 30 ms.
  state.localUser = text(await native('local_user'));
  await refreshLocalState();
  state.welcomeName = welcomeWord(state.localUser);
  render();
  // Who is signed in waits until the lists are on screen: asking reads the keyring and the account site,
  // and the first frame with data needs neither.
  await afterNextFrame();
  await refreshAccount();
}

function installListeners() {
  document.body.addEventListener('click', handleClick);
  document.body.addEventListener('keydown', handleKey);
  document.body.addEventListener('contextmenu', handleContextMenu);
  // A row reached by pointer becomes the list's tab stop.
  byId('recentTable')?.addEventListener('focusin', (event) => {
    const row = event.target instanceof Element ? event.target.closest('.recent-row') : null;
    if (row) setTabStop(row);
  });
  byId('search')?.addEventListener('input', handleSearch);
  byId('profileButton')?.addEventListener('click', openAccount);
  byId('accountStateButton')?.addEventListener('click', openAccount);
  byId('accountForm')?.addEventListener('submit', handleAccountForm);
}

// Stars given in another window of this page reach this one through the storage.
function followStoredStars() {
  window.addEventListener('storage', (event) => {
    if (event.key !== starredStorageKey && event.key !== null) return;
    state.starred = starredKeys();
    render();
  });
}

function installRefreshTriggers() {
  window.addEventListener('focus', () => {
    refreshLocalState();
    refreshAccountData();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') refreshLocalState();
  });
  setInterval(() => {
    if (document.visibilityState === 'visible') refreshLocalState();
  }, refreshMilliseconds);
}

followStoredStars();
installListeners();
setUpSidebarResize();
start().catch((error) => toast(failureText(error)));
installRefreshTriggers();
