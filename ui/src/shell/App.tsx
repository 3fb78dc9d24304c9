import { useEffect, useState } from 'react';
import { invoke } from './bridge';

export function App() {
  const [root, setRoot] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    invoke<string>('library_root_path').then(
      (path) => live && setRoot(path),
      (message: string) => live && setError(message),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main>
      <h1>TarnwickEditor</h1>
      {root !== null && <p data-testid="notebooks-root">{root}</p>}
      {error !== null && (
        <p role="alert" data-testid="error">
          {error}
        </p>
      )}
    </main>
  );
}
