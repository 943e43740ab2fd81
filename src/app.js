// The Hub's page: one state object, renderers that rebuild whole containers from it, and every click and
// key turned into a named native command. Record texts only ever enter the page as DOM text or attribute
// values, never as markup.

import { dueLabel, filterHub, greetingFor, initials, normaliseHubSummary, relativeOpened } from './core.js';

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

function visibleState() {
  const visible = filterHub(state.apps, state.recents, state.query);
  if (state.view !== 'starred') return visible;
  return { apps: visible.apps, recents: visible.recents.filter((item) => state.starred.has(documentKey(item))) };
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
      { type: 'button', ...actionAttribute(app), 'aria-label': `Open ${text(app.name)}` },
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

function recentRow(item) {
  const starred = state.starred.has(documentKey(item));
  return element(
    'div',
    { class: 'recent-row', 'data-recent': item.id, role: 'button', tabindex: '0' },
    element(
      'button',
      {
        type: 'button',
        class: starred ? 'star on' : 'star',
        'data-star': item.id,
        'aria-label': `${starred ? 'Remove from' : 'Add to'} starred`,
      },
      starred ? '★' : '☆',
    ),
    element(
      'div',
      { class: 'document-name' },
      appIcon(item.app),
      element('div', {}, element('strong', {}, item.title), element('small', {}, item.name)),
    ),
    element('div', { class: 'recent-app' }, appIcon(item.app), element('span', {}, appNames[item.app] ?? item.app)),
    element('span', { class: 'recent-time' }, relativeOpened(item.openedMs)),
    element('span', { class: 'recent-owner' }, state.accountName ?? 'You'),
    element(
      'div',
      { class: 'recent-actions' },
      element('button', { type: 'button', class: 'forget-recent', 'data-forget': item.id, 'aria-label': `Forget ${text(item.title)}` }, '×'),
      element('button', { type: 'button', class: 'row-more', 'data-recent': item.id, 'aria-label': `Open ${text(item.title)}` }, '›'),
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

function renderRecents(recents) {
  if (recents.length === 0) {
    fill('recentTable', recentsEmptyState());
    return;
  }
  const head = element(
    'div',
    { class: 'recent-head' },
    element('span'),
    element('span', {}, 'Name'),
    element('span', {}, 'App'),
    element('span', {}, 'Last opened'),
    element('span', { class: 'recent-owner' }, 'Owner'),
    element('span'),
  );
  fill('recentTable', head, ...recents.map(recentRow));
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

async function launchRecent(id) {
  try {
    await native('launch_recent', { id });
  } catch (error) {
    toast(failureText(error));
    // Re-read so a document that cannot be opened any more drops out of the table.
    try {
      state.recents = list(await native('recent_documents'));
    } catch {
      // Keep the list we have.
    }
    render();
  }
}

async function forgetRecent(id) {
  try {
    await native('forget_recent', { id });
    const recents = list(await native('recent_documents'));
    state.recents = recents;
    render();
    toast('Removed from recent documents.');
  } catch (error) {
    toast(failureText(error));
  }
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
      const item = state.recents.find((candidate) => candidate.id === target.dataset.star);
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
  if (event.key === 'Enter' && event.target instanceof Element && event.target.classList.contains('recent-row')) {
    launchRecent(event.target.dataset.recent);
    return;
  }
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
    const [apps, recents] = await Promise.all([native('installed_apps'), native('recent_documents')]);
    state.apps = list(apps);
    state.recents = list(recents);
    state.listsRead = true;
    render();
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
