// The Hub page's pure functions: searching, time and date labels, names and the account summary's shape.
// Nothing here touches the page, the clock (beyond defaults) or the command bridge.

const minute = 60_000;
const hour = 60 * minute;
const day = 24 * hour;

// Absent values read as empty text; everything else as its text form.
function asText(value) {
  return value === undefined || value === null ? '' : String(value);
}

function contains(value, needle) {
  return asText(value).toLocaleLowerCase().includes(needle);
}

export function filterHub(apps, recents, query) {
  const needle = asText(query).trim().toLocaleLowerCase();
  if (needle === '') return { apps, recents };
  return {
    apps: apps.filter((app) => [app.name, app.description, app.slug].some((value) => contains(value, needle))),
    recents: recents.filter((item) => [item.title, item.name, item.app].some((value) => contains(value, needle))),
  };
}

function countAgo(count, unit) {
  return `${count} ${unit}${count === 1 ? '' : 's'} ago`;
}

export function relativeOpened(openedMs, now = Date.now()) {
  const elapsed = Math.max(0, now - (Number(openedMs) || 0));
  if (elapsed < minute) return 'Just now';
  if (elapsed < hour) return countAgo(Math.floor(elapsed / minute), 'minute');
  if (elapsed < day) return countAgo(Math.floor(elapsed / hour), 'hour');
  return countAgo(Math.floor(elapsed / day), 'day');
}

export function greetingFor(hourOfDay) {
  if (hourOfDay < 12) return 'Good morning';
  if (hourOfDay < 18) return 'Good afternoon';
  return 'Good evening';
}

export function initials(name) {
  const words = asText(name).trim().split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return 'UV';
  // Whole code points, so a name that starts with an astral character keeps it intact.
  return words
    .slice(0, 2)
    .map((word) => String.fromCodePoint(word.codePointAt(0)).toLocaleUpperCase())
    .join('');
}

function parseDateTime(value) {
  if (value instanceof Date) return new Date(value.getTime());
  if (typeof value !== 'string' && typeof value !== 'number') return null;
  const parsed = new Date(value);
  return Number.isNaN(parsed.getTime()) ? null : parsed;
}

// Calendar days between two local dates; counting through UTC day starts keeps a daylight-saving
// change (a 23- or 25-hour day) from shifting the answer.
function localDayNumber(date) {
  return Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / day;
}

function twoDigits(number) {
  return String(number).padStart(2, '0');
}

export function dueLabel(value, allDay, now = new Date()) {
  const due = parseDateTime(value);
  if (due === null) return 'Upcoming';
  const difference = Math.round(localDayNumber(due) - localDayNumber(new Date(now)));
  const clock = `${twoDigits(due.getHours())}:${twoDigits(due.getMinutes())}`;
  if (difference === 0) return allDay ? 'Today' : `Today, ${clock}`;
  if (difference === 1) return allDay ? 'Tomorrow' : `Tomorrow, ${clock}`;
  return due.toLocaleDateString('en-GB', { weekday: 'short', day: 'numeric', month: 'short' });
}

// Rows missing any required field (an empty text, zero, false or null count as missing) are dropped.
function rowsWith(list, required) {
  if (!Array.isArray(list)) return [];
  return list.filter((row) => row !== null && typeof row === 'object' && required.every((field) => row[field]));
}

export function normaliseHubSummary(value) {
  const summary = value !== null && typeof value === 'object' ? value : {};
  return {
    workspaces: rowsWith(summary.workspaces, ['id', 'title', 'kind']),
    upcoming: rowsWith(summary.upcoming, ['id', 'title', 'source', 'dueAt']),
  };
}
