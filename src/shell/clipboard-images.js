// Images pasted or dropped into a document: find them in clipboard data, check what they
// really are, and move them between bytes and data: addresses.

// SVG is left out on purpose: a pasted SVG can carry script and outside references.
const SIGNATURES = [
  { type: 'image/png', bytes: [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a] },
  { type: 'image/jpeg', bytes: [0xff, 0xd8, 0xff] },
  { type: 'image/gif', bytes: [0x47, 0x49, 0x46, 0x38] }, // GIF8
  { type: 'image/bmp', bytes: [0x42, 0x4d] }, // BM
  { type: 'image/webp', bytes: [0x52, 0x49, 0x46, 0x46], at8: [0x57, 0x45, 0x42, 0x50] }, // RIFF....WEBP
];

export const IMAGE_TYPES = Object.freeze(SIGNATURES.map((s) => s.type));

const startsWith = (bytes, expected, offset = 0) =>
  bytes.length >= offset + expected.length && expected.every((b, i) => bytes[offset + i] === b);

// The type the bytes themselves declare, or null. Clipboard type labels cannot be trusted:
// some programs label HTML or a file path as image/png.
export function sniffImageType(bytes) {
  const found = SIGNATURES.find((s) => startsWith(bytes, s.bytes) && (!s.at8 || startsWith(bytes, s.at8, 8)));
  return found?.type ?? null;
}

// String.fromCharCode takes its bytes as arguments; chunks keep large images under the
// engines' argument limits.
export function bytesToBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

export function base64ToBytes(text) {
  const binary = atob(text);
  return Uint8Array.from(binary, (ch) => ch.charCodeAt(0));
}

export function toDataUrl(bytes, type) {
  return `data:${type};base64,${bytesToBase64(bytes)}`;
}

// Answers { type, bytes } for a base64 data: address holding a supported image, else null.
// The declared type must agree with the bytes.
export function imageFromDataUrl(url) {
  const match = /^data:([\w.+-]+\/[\w.+-]+)((?:;[\w.+-]+=[^;,]*)*);base64,([A-Za-z0-9+/]*={0,2})$/i.exec(String(url ?? '').trim());
  if (!match) return null;
  let bytes;
  try {
    bytes = base64ToBytes(match[3]);
  } catch {
    return null;
  }
  const type = sniffImageType(bytes);
  return type && type === match[1].toLowerCase() ? { type, bytes } : null;
}

// Reads one File or Blob; answers { type, bytes, name } or null when it is not an image.
export async function readImageFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const type = sniffImageType(bytes);
  return type ? { type, bytes, name: file.name ?? '' } : null;
}

// Files offered by a paste or drop (a DataTransfer). Screenshots arrive as items of kind
// "file"; files copied in a file manager arrive in `files`. Both lists name the same file
// when both are filled, so items win.
export function clipboardFiles(data) {
  const fromItems = Array.from(data?.items ?? [])
    .filter((item) => item.kind === 'file' && item.type.startsWith('image/'))
    .map((item) => item.getAsFile())
    .filter(Boolean);
  return fromItems.length ? fromItems : Array.from(data?.files ?? []);
}

export async function readClipboardImages(data) {
  const images = await Promise.all(clipboardFiles(data).map(readImageFile));
  return images.filter(Boolean);
}
