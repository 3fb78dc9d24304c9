// Focus for a small pop-up menu opened from a button: opened from the keyboard (its button has
// the focus), the focus moves to its first item; the arrows, Home and End move between items;
// when it closes with the focus inside, the focus goes back to the button.
import { useEffect } from 'react';
import type { KeyboardEvent, RefObject } from 'react';

const ITEMS = 'button:not(:disabled)';

export function usePopupFocus(pop: RefObject<HTMLElement | null>, trigger: () => HTMLElement | null): (event: KeyboardEvent<HTMLElement>) => void {
  useEffect(() => {
    const element = pop.current;
    const button = trigger();
    if (element && button && document.activeElement === button) {
      element.querySelector<HTMLElement>(ITEMS)?.focus();
    }
    return () => {
      const active = document.activeElement;
      if ((active === null || active === document.body || element?.contains(active)) && button?.isConnected) {
        button.focus({ preventScroll: true });
      }
    };
    // Once per opening: the trigger does not change while the pop-up is open.
  }, []);

  return (event) => {
    const items = Array.from(pop.current?.querySelectorAll<HTMLElement>(ITEMS) ?? []);
    const current = items.indexOf(document.activeElement as HTMLElement);
    const moves: Record<string, number> = {
      ArrowDown: (current + 1) % items.length,
      ArrowRight: (current + 1) % items.length,
      ArrowUp: current < 0 ? items.length - 1 : (current - 1 + items.length) % items.length,
      ArrowLeft: current < 0 ? items.length - 1 : (current - 1 + items.length) % items.length,
      Home: 0,
      End: items.length - 1,
    };
    const next = moves[event.key];
    if (next !== undefined && items.length > 0) {
      event.preventDefault();
      event.stopPropagation();
      items[next]?.focus();
    }
  };
}
