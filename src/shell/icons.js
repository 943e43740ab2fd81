// The suite's command icons: a stroked path on a 16-unit grid for drawing, and a text glyph
// for places that can only show text (native menus, plain-text exports, tooltips).
// Icons take the colour of the text around them (currentColor).

const icon = (glyph, path) => Object.freeze({ glyph, path });

export const ICONS = Object.freeze({
  'cut': icon('✂', 'M5.5 10.5 12 2 M10.5 10.5 4 2 M6.5 12.5a2 2 0 1 1-4 0a2 2 0 1 1 4 0 M13.5 12.5a2 2 0 1 1-4 0a2 2 0 1 1 4 0'),
  'copy': icon('⧉', 'M5 5h8v9H5z M3 11V2h8'),
  'paste': icon('⎘', 'M4 3H3v11h10V3h-1 M6 2h4v2H6z M5 8h6 M5 11h4'),
  'undo': icon('↶', 'M3 6h7a3 3 0 0 1 0 6H7 M6 3 3 6l3 3'),
  'redo': icon('↷', 'M13 6H6a3 3 0 0 0 0 6h3 M10 3l3 3-3 3'),
  'save': icon('⤓', 'M2 2h9l3 3v9H2z M5 2v4h5V2 M5 14v-4h6v4'),
  'bold': icon('B', 'M4 2h5a3 3 0 0 1 0 6H4z M4 8h6a3 3 0 0 1 0 6H4z'),
  'italic': icon('I', 'M7 2h6 M3 14h6 M10 2 6 14'),
  'underline': icon('U', 'M4 2v6a4 4 0 0 0 8 0V2 M3 14h10'),
  'align-left': icon('⇤', 'M2 3h12 M2 6.5h8 M2 10h12 M2 13.5h8'),
  'align-center': icon('↔', 'M2 3h12 M4 6.5h8 M2 10h12 M4 13.5h8'),
  'align-right': icon('⇥', 'M2 3h12 M6 6.5h8 M2 10h12 M6 13.5h8'),
  'list-bullet': icon('•', 'M6 4h8 M6 8h8 M6 12h8 M2.5 4h.01 M2.5 8h.01 M2.5 12h.01'),
  'list-number': icon('№', 'M6 4h8 M6 8h8 M6 12h8 M2 2.5h1v3 M2 9.5h2l-2 3h2'),
  'image': icon('▨', 'M2 3h12v10H2z M2 11l3.5-3.5 3 3 2-2L14 12 M10.5 6h.01'),
  'table': icon('▦', 'M2 3h12v10H2z M2 6.5h12 M2 10h12 M6 3v10 M10 3v10'),
  'chart': icon('▥', 'M2 14h12 M4 14V9 M8 14V4 M12 14V7'),
  'link': icon('⛓', 'M6.5 9.5l3-3 M7 4.5l1-1a2.8 2.8 0 0 1 4 4l-1 1 M9 11.5l-1 1a2.8 2.8 0 0 1-4-4l1-1'),
  'search': icon('⌕', 'M11 11l3.5 3.5 M11.5 7a4.5 4.5 0 1 1-9 0a4.5 4.5 0 1 1 9 0'),
  'close': icon('✕', 'M4 4l8 8 M12 4l-8 8'),
  'chevron-down': icon('⌄', 'M4 6l4 4 4-4'),
  'more': icon('⋯', 'M3 8h.01 M8 8h.01 M13 8h.01'),
});

// An unknown name shows as a dashed square, so a typo is visible instead of a blank gap.
export const MISSING = icon('□', 'M2 2h3 M7 2h2 M11 2h3v3 M14 7v2 M14 11v3h-3 M9 14H7 M5 14H2v-3 M2 9V7 M2 5V2');

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', "'": '&#39;', '"': '&quot;' };
const escapeXml = (value) => String(value ?? '').replace(/[&<>'"]/g, (ch) => ESCAPES[ch]);

export const iconNames = () => Object.keys(ICONS);

export function iconGlyph(name) {
  return (Object.hasOwn(ICONS, name) ? ICONS[name] : MISSING).glyph;
}

// With a title the icon is announced as an image; without one it is decoration next to a
// label and hidden from assistive technology.
export function iconSvg(name, { title = '', size = 16 } = {}) {
  const { path } = Object.hasOwn(ICONS, name) ? ICONS[name] : MISSING;
  const a11y = title ? `role="img" aria-label="${escapeXml(title)}"` : 'aria-hidden="true"';
  const inner = title ? `<title>${escapeXml(title)}</title>` : '';
  const px = Number.isFinite(size) && size > 0 ? size : 16;
  return `<svg xmlns="http://www.w3.org/2000/svg" class="uv-icon" data-uv-icon="${escapeXml(name)}" viewBox="0 0 16 16" width="${px}" height="${px}" ${a11y} fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round">${inner}<path d="${path}"/></svg>`;
}
