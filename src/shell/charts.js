// Small SVG charts built as markup text. The markup is self-contained (colours as attributes,
// no stylesheet needed) because charts are also pasted into documents and exported.

export const PALETTE = Object.freeze(['#126ff2', '#0db56c', '#ff7616', '#6d3be8', '#ef334f', '#8c6e00']);
const FONT = 'font-family="Inter, Segoe UI, system-ui, sans-serif" font-size="11"';
const AXIS_COLOUR = '#8496b5';
const PAD = 8;
const LABEL_ROOM = 20;
const LEGEND_ROOM = 18;

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', "'": '&#39;', '"': '&quot;' };
const escapeXml = (value) => String(value ?? '').replace(/[&<>'"]/g, (ch) => ESCAPES[ch]);
const num = (n) => String(Math.round(n * 100) / 100);
const isValue = (v) => typeof v === 'number' && Number.isFinite(v);

export function linearScale([d0, d1], [r0, r1]) {
  const span = d1 - d0;
  return (v) => (span === 0 ? r0 : r0 + ((v - d0) * (r1 - r0)) / span);
}

// Zero is always inside the range so bars grow from a visible baseline.
export function valueExtent(values) {
  const finite = values.filter(isValue);
  const low = Math.min(0, ...finite);
  const high = Math.max(0, ...finite);
  return low === high ? [0, 1] : [low, high];
}

function svgOpen(kind, width, height, title) {
  const label = title ? ` aria-label="${escapeXml(title)}"` : '';
  const head = `<svg xmlns="http://www.w3.org/2000/svg" class="uv-chart uv-chart-${kind}" viewBox="0 0 ${num(width)} ${num(height)}" width="${num(width)}" height="${num(height)}" role="img"${label}>`;
  return title ? `${head}<title>${escapeXml(title)}</title>` : head;
}

const text = (x, y, content, extra = '') =>
  `<text x="${num(x)}" y="${num(y)}" ${FONT}${extra}>${escapeXml(content)}</text>`;

// data: [{ label, value }]. A missing or non-numeric value leaves its slot empty.
export function barChart(data, { width = 320, height = 180, title = '', color = PALETTE[0] } = {}) {
  const bottom = height - LABEL_ROOM;
  const y = linearScale(valueExtent(data.map((d) => d.value)), [bottom, PAD]);
  const band = data.length ? width / data.length : width;
  const parts = [svgOpen('bar', width, height, title)];
  data.forEach(({ label, value }, i) => {
    const centre = band * i + band / 2;
    if (isValue(value)) {
      const top = Math.min(y(value), y(0));
      parts.push(
        `<rect x="${num(centre - band * 0.35)}" y="${num(top)}" width="${num(band * 0.7)}" height="${num(Math.abs(y(value) - y(0)))}" fill="${escapeXml(color)}">`
        + `<title>${escapeXml(`${label}: ${value}`)}</title></rect>`,
      );
    }
    parts.push(text(centre, height - 6, label, ' text-anchor="middle"'));
  });
  parts.push(`<line x1="0" x2="${num(width)}" y1="${num(y(0))}" y2="${num(y(0))}" stroke="${AXIS_COLOUR}"/>`);
  parts.push('</svg>');
  return parts.join('');
}

// A gap in a series (a missing value) breaks its line rather than bridging it.
export function linePath(points) {
  let path = '';
  let pen = 'M';
  for (const point of points) {
    if (!point) {
      pen = 'M';
      continue;
    }
    path += `${path ? ' ' : ''}${pen}${num(point[0])} ${num(point[1])}`;
    pen = 'L';
  }
  return path;
}

// SVG cannot measure text before layout; 0.6em per character is close enough for the UI face.
const estimatedTextWidth = (content) => String(content ?? '').length * 6.6;

// chart: { labels: [text], series: [{ name, values: [number] }] }
export function lineChart({ labels = [], series = [] }, { width = 320, height = 180, title = '', colors = PALETTE } = {}) {
  const top = LEGEND_ROOM + PAD;
  const bottom = height - LABEL_ROOM;
  const y = linearScale(valueExtent(series.flatMap((s) => s.values)), [bottom, top]);
  const x = labels.length > 1 ? linearScale([0, labels.length - 1], [PAD, width - PAD]) : () => width / 2;
  const labelStep = Math.max(1, Math.ceil(labels.length / Math.max(1, Math.floor(width / 48))));
  const parts = [svgOpen('line', width, height, title)];

  let legendX = PAD;
  series.forEach(({ name, values }, s) => {
    const colour = escapeXml(colors[s % colors.length]);
    const points = labels.map((_, i) => (isValue(values[i]) ? [x(i), y(values[i])] : null));
    parts.push(
      `<path d="${linePath(points)}" fill="none" stroke="${colour}" stroke-width="2"><title>${escapeXml(name)}</title></path>`,
    );
    for (const point of points.filter(Boolean)) {
      parts.push(`<circle cx="${num(point[0])}" cy="${num(point[1])}" r="2.5" fill="${colour}"/>`);
    }
    parts.push(`<rect x="${num(legendX)}" y="4" width="10" height="10" rx="2" fill="${colour}"/>`);
    parts.push(text(legendX + 14, 13, name));
    legendX += 14 + estimatedTextWidth(name) + 12;
  });
  labels.forEach((label, i) => {
    if (i % labelStep === 0) parts.push(text(x(i), height - 6, label, ' text-anchor="middle"'));
  });
  parts.push(`<line x1="0" x2="${num(width)}" y1="${num(y(0))}" y2="${num(y(0))}" stroke="${AXIS_COLOUR}"/>`);
  parts.push('</svg>');
  return parts.join('');
}
