import { useEffect, useState } from 'react';
import { client } from '../shell/app-store';
import { listen } from '../shell/bridge';
import type { SyncStatus } from '../shell/commands';

/** The sync status: read at mount, then as every sync and setting change announces it. */
export function useSyncStatus(): [SyncStatus | null, (status: SyncStatus) => void] {
  const [status, setStatus] = useState<SyncStatus | null>(null);
  useEffect(() => {
    let live = true;
    const unlisten = listen<SyncStatus | null>('twe-sync-status', (next) => {
      if (next) {
        setStatus(next);
      }
    });
    client.syncStatus().then(
      (next) => live && setStatus(next),
      () => undefined,
    );
    return () => {
      live = false;
      unlisten();
    };
  }, []);
  return [status, setStatus];
}
