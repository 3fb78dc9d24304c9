import { useEffect, useState } from 'react';

/**
 * A value read at mount and again whenever the window dispatches `event`; it keeps its identity
 * while `same` says nothing changed. Pass a module-level reader and comparison.
 */
export function useWindowEventValue<T>(read: () => T, event: string, same: (a: T, b: T) => boolean): T {
  const [value, setValue] = useState(read);
  useEffect(() => {
    const update = () => setValue((previous) => {
      const next = read();
      return same(previous, next) ? previous : next;
    });
    window.addEventListener(event, update);
    // A change between the first render and this subscription is not lost.
    update();
    return () => window.removeEventListener(event, update);
  }, [read, event, same]);
  return value;
}
