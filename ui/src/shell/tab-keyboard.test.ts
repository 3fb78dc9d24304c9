import { describe, expect, it } from 'vitest';
import { tabKeyAction } from './tab-keyboard';

describe('tab bar keys', () => {
  it.each([
    ['ArrowRight moves right', 1, { key: 'ArrowRight' }, { kind: 'focus', index: 2 }],
    ['ArrowRight wraps to the first tab', 3, { key: 'ArrowRight' }, { kind: 'focus', index: 0 }],
    ['ArrowLeft wraps to the last tab', 0, { key: 'ArrowLeft' }, { kind: 'focus', index: 3 }],
    ['Home goes to the first tab', 2, { key: 'Home' }, { kind: 'focus', index: 0 }],
    ['End on the last tab stays', 3, { key: 'End' }, null],
    ['Enter activates', 2, { key: 'Enter' }, { kind: 'activate', index: 2 }],
    ['Space activates', 2, { key: ' ' }, { kind: 'activate', index: 2 }],
    ['Ctrl+W closes', 1, { key: 'w', ctrlKey: true }, { kind: 'close', index: 1 }],
    ['Ctrl+W with Caps Lock closes', 1, { key: 'W', ctrlKey: true }, { kind: 'close', index: 1 }],
    ['Ctrl+Shift+W is not the bar\'s', 1, { key: 'W', ctrlKey: true, shiftKey: true }, null],
    ['the menu key opens the menu', 1, { key: 'ContextMenu' }, { kind: 'menu', index: 1 }],
    ['Shift+F10 opens the menu', 1, { key: 'F10', shiftKey: true }, { kind: 'menu', index: 1 }],
    ['Ctrl+ArrowRight is not the bar\'s', 1, { key: 'ArrowRight', ctrlKey: true }, null],
    ['a letter is not the bar\'s', 1, { key: 'a' }, null],
  ] as const)('%s', (_name, index, key, action) => {
    expect(tabKeyAction(4, index, key)).toEqual(action);
  });

  it('answers nothing for a single tab\'s moves', () => {
    expect(tabKeyAction(1, 0, { key: 'ArrowRight' })).toBeNull();
  });
});
