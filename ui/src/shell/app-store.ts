// This window's application store, wired to the real core and the window's drafts.
import { useStore } from 'zustand';
import { drafts } from '../drafts/window-drafts';
import type { AppState } from './app-state';
import { createClient } from './client';
import { call } from './commands';
import { createAppStore } from './store';
import { localStorageOrNull } from './local-storage';


export const client = createClient(call, drafts);

export const appStore = createAppStore({
  client,
  drafts,
  storage: localStorageOrNull(),
  uuid: () => crypto.randomUUID(),
});

/** Reads one part of the store; the component re-renders only when that part changes. */
export function useApp<T>(selector: (state: AppState) => T): T {
  return useStore(appStore, selector);
}
