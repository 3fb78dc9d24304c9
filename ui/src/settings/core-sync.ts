// Preferences the core keeps a copy of: the language (for its tray menu) and the menu-bar icon.
// The core is told first; the page keeps the change only when the core accepted it.
import type { Language } from '../i18n';

export interface LanguageChange {
  /** Saves every pending draft, so that the rebuilt interface starts from saved notes. */
  flush(): Promise<void>;
  /** `set_app_language`. */
  tellCore(language: Language): Promise<unknown>;
  current(): Language;
  /** Switches the page's language; may throw. */
  setLocal(language: Language): void;
}

/**
 * Switches to `next`: drafts are flushed, the core told, then the page switched. When the page
 * cannot switch, the core gets the previous language back. Rejects with the failure.
 */
export async function changeLanguage(next: Language, steps: LanguageChange): Promise<void> {
  const previous = steps.current();
  await steps.flush();
  await steps.tellCore(next);
  try {
    steps.setLocal(next);
  } catch (failure) {
    // The first failure is the one to show; the core keeps the language it was told last.
    await steps.tellCore(previous).catch(() => undefined);
    throw failure;
  }
}

export interface MenuBarIconChange {
  /** `set_menu_bar_icon_enabled`. */
  tellCore(enabled: boolean): Promise<unknown>;
  /** Stores the preference. */
  store(enabled: boolean): void;
}

/** Shows or hides the menu-bar icon; the preference is stored only after the core succeeded. */
export async function changeMenuBarIcon(enabled: boolean, steps: MenuBarIconChange): Promise<void> {
  await steps.tellCore(enabled);
  steps.store(enabled);
}
