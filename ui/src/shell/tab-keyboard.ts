// Keyboard moves in a tab bar: the arrows, Home and End move the focus (wrapping at the ends),
// Enter or Space activate, Ctrl+W closes and the menu keys open the tab's menu.

export interface TabKey {
  key: string;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}

export type TabKeyAction = { kind: 'focus' | 'activate' | 'close' | 'menu'; index: number };

/** The action of `key` on the focused tab `index` of `count`, or null when the key is not the bar's. */
export function tabKeyAction(count: number, index: number, key: TabKey): TabKeyAction | null {
  if (index < 0 || index >= count || key.altKey) {
    return null;
  }
  if ((key.ctrlKey || key.metaKey) && !key.shiftKey && key.key.toLowerCase() === 'w') {
    return { kind: 'close', index };
  }
  if (key.ctrlKey || key.metaKey) {
    return null;
  }
  const focus = (target: number): TabKeyAction | null => (target === index ? null : { kind: 'focus', index: target });
  switch (key.key) {
    case 'ArrowRight':
      return focus((index + 1) % count);
    case 'ArrowLeft':
      return focus((index - 1 + count) % count);
    case 'Home':
      return focus(0);
    case 'End':
      return focus(count - 1);
    case 'Enter':
    case ' ':
      return { kind: 'activate', index };
    case 'ContextMenu':
      return { kind: 'menu', index };
    case 'F10':
      return key.shiftKey ? { kind: 'menu', index } : null;
    default:
      return null;
  }
}
