import { useEffect, useState } from 'react';
import { client } from './app-store';

/**
 * The notebooks root on disk, for resolving a note's local pictures: the last answer at once,
 * then the core's. Null until known; a failure leaves it so (pictures stay unresolved, the text
 * is unaffected).
 */
export function useLibraryRoot(): string | null {
  const [root, setRoot] = useState(() => client.cachedLibraryRoot());
  useEffect(() => {
    let live = true;
    client.libraryRootPath().then(
      (answer) => live && setRoot(answer),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return root;
}
