import { describe, expect, it } from 'vitest';
import { readImageAlt, writeImageAlt } from './alt-text';

describe('reading the image alt text', () => {
  it.each([
    ['a label only', '风景', { label: '风景', width: null, crop: null }],
    ['a width', '风景|300', { label: '风景', width: 300, crop: null }],
    ['a width in px', '风景|300px', { label: '风景', width: 300, crop: null }],
    ['a width below the minimum', '风景|20', { label: '风景', width: 40, crop: null }],
    ['six digits are no width', '风景|123456', { label: '风景|123456', width: null, crop: null }],
    ['width and crop', '风景|300|crop=0.1,0.1,0.5,0.5', { label: '风景', width: 300, crop: { x: 0.1, y: 0.1, w: 0.5, h: 0.5 } }],
    ['a crop at the rounding slack', 'a|crop=0.5,0,0.5005,1', { label: 'a', width: null, crop: { x: 0.5, y: 0, w: 0.5005, h: 1 } }],
    ['a crop past the right edge is dropped', 'a|crop=0.6,0,0.5,1', { label: 'a', width: null, crop: null }],
    ['a crop with a zero side is dropped', 'a|300|crop=0,0,0,1', { label: 'a', width: 300, crop: null }],
    ['a crop with a negative origin is dropped', 'a|crop=-0.1,0,0.5,1', { label: 'a', width: null, crop: null }],
    ['a crop that is no number is dropped', 'a|crop=x,0,1,1', { label: 'a', width: null, crop: null }],
    ['a crop with three values is dropped', 'a|crop=0,0,1', { label: 'a', width: null, crop: null }],
    ['no label', '|300', { label: '图片', width: 300, crop: null }],
    ['a blank label', '  ', { label: '图片', width: null, crop: null }],
  ])('%s', (_what, alt, expected) => {
    expect(readImageAlt(alt)).toEqual(expected);
  });

  it('gives the fallback for a missing label', () => {
    expect(readImageAlt('|300', '').label).toBe('');
  });
});

describe('writing the image alt text', () => {
  it.each([
    ['a label', { label: '风景', width: null, crop: null }, '风景'],
    ['a rounded width', { label: '风景', width: 299.6, crop: null }, '风景|300'],
    [
      'a crop rounded to five decimals without trailing zeros',
      { label: 'a', width: 480, crop: { x: 0.1234567, y: 0, w: 0.5, h: 0.3333333333 } },
      'a|480|crop=0.12346,0,0.5,0.33333',
    ],
    ['a crop without a width', { label: 'a', width: null, crop: { x: 0.25, y: 0.25, w: 0.5, h: 0.5 } }, 'a|crop=0.25,0.25,0.5,0.5'],
    ['a label with brackets, bars and line breaks', { label: ' [a]|b\r\nc ', width: null, crop: null }, 'a  b  c'],
    ['an empty label', { label: ' | ', width: 40, crop: null }, '图片|40'],
  ])('%s', (_what, alt, expected) => {
    expect(writeImageAlt(alt)).toBe(expected);
  });

  it('reads back what it writes', () => {
    const alt = { label: '风景', width: 300, crop: { x: 0.1, y: 0.2, w: 0.5, h: 0.4 } };
    expect(readImageAlt(writeImageAlt(alt))).toEqual(alt);
  });
});
