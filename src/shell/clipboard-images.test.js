import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  base64ToBytes, bytesToBase64, imageFromDataUrl, readImageFile, sniffImageType, toDataUrl,
} from './clipboard-images.js';

const bytes = (...values) => Uint8Array.from(values);
const ascii = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0));
const PNG = bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13);

test('sniffImageType believes the bytes, not the label', () => {
  const cases = [
    { name: 'png', data: PNG, type: 'image/png' },
    { name: 'jpeg', data: bytes(0xff, 0xd8, 0xff, 0xe0), type: 'image/jpeg' },
    { name: 'gif', data: ascii('GIF89a'), type: 'image/gif' },
    { name: 'bmp', data: ascii('BM6\u0000'), type: 'image/bmp' },
    { name: 'webp', data: ascii('RIFF\u0010\u0000\u0000\u0000WEBPVP8 '), type: 'image/webp' },
    { name: 'wav is RIFF too', data: ascii('RIFF\u0010\u0000\u0000\u0000WAVEfmt '), type: null },
    { name: 'svg', data: ascii('<svg xmlns="http://www.w3.org/2000/svg"/>'), type: null },
    { name: 'html', data: ascii('<img src="x.png">'), type: null },
    { name: 'cut-off png', data: PNG.subarray(0, 5), type: null },
    { name: 'nothing', data: bytes(), type: null },
  ];
  for (const { name, data, type } of cases) assert.equal(sniffImageType(data), type, name);
});

test('base64 conversion round-trips every byte value and large images', () => {
  const every = Uint8Array.from({ length: 256 }, (_, i) => i);
  const large = Uint8Array.from({ length: 200_000 }, (_, i) => (i * 7) % 256);
  for (const data of [bytes(), bytes(0), every, large]) {
    assert.deepEqual(base64ToBytes(bytesToBase64(data)), data);
  }
  assert.equal(bytesToBase64(ascii('Man')), 'TWFu');
});

test('imageFromDataUrl takes only images whose label matches their bytes', () => {
  const png = toDataUrl(PNG, 'image/png');
  assert.equal(png, 'data:image/png;base64,iVBORw0KGgoAAAAN');
  const cases = [
    { name: 'plain', url: png, type: 'image/png' },
    { name: 'with a parameter', url: png.replace(';base64', ';name=shot.png;base64'), type: 'image/png' },
    { name: 'upper-case label', url: png.replace('image/png', 'IMAGE/PNG'), type: 'image/png' },
    { name: 'surrounding space', url: ` ${png}\n`, type: 'image/png' },
    { name: 'label disagrees', url: png.replace('image/png', 'image/jpeg'), type: null },
    { name: 'svg', url: toDataUrl(ascii('<svg/>'), 'image/svg+xml'), type: null },
    { name: 'not base64', url: 'data:image/png,%89PNG', type: null },
    { name: 'broken base64', url: 'data:image/png;base64,a', type: null },
    { name: 'not a data address', url: 'https://example.com/a.png', type: null },
    { name: 'nothing', url: undefined, type: null },
  ];
  for (const { name, url, type } of cases) {
    const image = imageFromDataUrl(url);
    assert.equal(image?.type ?? null, type, name);
    if (type) assert.deepEqual(image.bytes, PNG, name);
  }
});

test('readImageFile reads real files and blobs and skips what is not an image', async () => {
  assert.deepEqual(await readImageFile(new File([PNG], 'shot.png', { type: 'image/png' })), {
    type: 'image/png', bytes: PNG, name: 'shot.png',
  });
  assert.equal((await readImageFile(new Blob([PNG]))).name, '');
  assert.equal(await readImageFile(new File(['<b>hi</b>'], 'fake.png', { type: 'image/png' })), null);
});
