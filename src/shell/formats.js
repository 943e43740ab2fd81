// The document formats of the suite: which application opens a file, what it is called and
// which media type it travels under, plus the file-name helpers the open and save dialogs use.

export const APPS = Object.freeze({
  ivra: 'Documents',
  tabix: 'Spreadsheets',
  morva: 'Presentations',
  kezzo: 'Databases',
  rufto: 'References',
  qd: 'Markdown',
  pomra: 'Projects',
  wendal: 'PDF files',
});

const format = (extension, app, mime, name) => Object.freeze({ extension, app, mime, name });

// The first format of each application is the one it saves by default.
export const FORMATS = Object.freeze([
  format('ivd', 'ivra', 'application/vnd.ulvanor.ivra.document', 'Ulvanor document'),
  format('ivt', 'ivra', 'application/vnd.ulvanor.ivra.template', 'Ulvanor document template'),
  format('tbx', 'tabix', 'application/vnd.ulvanor.tabix.workbook', 'Ulvanor workbook'),
  format('csv', 'tabix', 'text/csv', 'Comma-separated values'),
  format('mvp', 'morva', 'application/vnd.ulvanor.morva.presentation', 'Ulvanor presentation'),
  format('kzd', 'kezzo', 'application/vnd.ulvanor.kezzo.database', 'Ulvanor database'),
  format('rfl', 'rufto', 'application/vnd.ulvanor.rufto.library', 'Ulvanor reference library'),
  format('bib', 'rufto', 'application/x-bibtex', 'BibTeX references'),
  format('md', 'qd', 'text/markdown', 'Markdown document'),
  format('markdown', 'qd', 'text/markdown', 'Markdown document'),
  format('pmp', 'pomra', 'application/vnd.ulvanor.pomra.project', 'Ulvanor project'),
  format('pdf', 'wendal', 'application/pdf', 'PDF document'),
]);

const byExtension = new Map(FORMATS.map((f) => [f.extension, f]));

// Both separators, because paths from Windows machines reach every platform through recents.
export function baseName(path) {
  return String(path ?? '').split(/[\\/]/).pop();
}

// "report.final.IVD" gives "ivd"; ".profile" and "notes." have no extension.
export function extensionOf(path) {
  const name = baseName(path);
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

export function stem(path) {
  const name = baseName(path);
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

export function formatForFile(path) {
  return byExtension.get(extensionOf(path)) ?? null;
}

export function formatForMime(mime) {
  const essence = String(mime ?? '').split(';')[0].trim().toLowerCase();
  return FORMATS.find((f) => f.mime === essence) ?? null;
}

export function appForFile(path) {
  return formatForFile(path)?.app ?? null;
}

export function formatsForApp(slug) {
  return FORMATS.filter((f) => f.app === slug);
}

// The value of an <input type="file"> accept attribute for one application's formats.
export function acceptList(slug) {
  const formats = formatsForApp(slug);
  return [...new Set([...formats.map((f) => `.${f.extension}`), ...formats.map((f) => f.mime)])].join(',');
}

export function withExtension(path, extension) {
  const name = baseName(path);
  const folder = String(path ?? '').slice(0, String(path ?? '').length - name.length);
  return `${folder}${stem(name)}.${extension}`;
}

const RESERVED = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;

// A document title becomes a file name that every platform of the suite can store: Windows
// refuses the characters below, trailing dots and spaces, and the old device names.
export function safeFileName(title, fallback = 'Untitled') {
  let name = String(title ?? '')
    .replace(/[<>:"/\\|?*\u0000-\u001f\u007f]/g, '_')
    .trim()
    .replace(/[. ]+$/, '');
  if (RESERVED.test(name.split('.')[0])) name = `_${name}`;
  return name || fallback;
}
