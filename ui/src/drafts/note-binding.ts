// Binds a note page to its draft: the save status it shows, the title heading it keeps, saving
// 600 ms after the last change and renaming the note 900 ms after its heading names a new title.
//
// Contract: the page calls `update` with its props after every render, `edit` with every text its
// editor reports, and shows `getView()`. The unsplit body's text is the application store's
// `noteDraft` (kept in step through `setDraft`); a detached page keeps its own text and passes
// `setText`, which the binding calls whenever the page's text must change. A text the editor
// reported and the binding staged unchanged is an echo (`isEcho`): the editor already shows it, so
// the page need not render for it, and typing costs no render of the page. `getText` is the
// newest text, echoes included; `subscribeText` follows it.
import type { Text } from '@codemirror/state';
import { translateError } from '../i18n';
import type { AppState } from '../shell/app-state';
import { errorText } from '../shell/error-text';
import type { DraftDocument, DraftsStore, StagedEdit } from './drafts-store';
import { textOf } from './text-object';
import { ensureHeadingText, headingTitleOf, isValidTitle, retitle } from './title';

/** Quiet time after the last change before the note saves. */
export const AUTOSAVE_DELAY_MS = 600;
/** Quiet time after the heading names a new title before the note is renamed. */
export const RENAME_DELAY_MS = 900;

/** What the page's status shows: a problem, a running save, unsaved edits, or all saved. */
export type SaveStatus = 'saved' | 'dirty' | 'saving' | 'error';

/** The page's save status. */
export interface NoteBindingView {
  status: SaveStatus;
  /** When the note was last seen saved, in milliseconds since the epoch. */
  lastSaved: number;
}

/** What the page tells the binding after each render. */
export interface NotePageProps {
  /** The note the page shows, or null. */
  path: string | null;
  /** The note's name: the last segment of its path. */
  name: string;
  /** The page's text: the store's `noteDraft` for the unsplit body, the page's own for a detached one; null while loading. */
  text: Text | null;
  /** A split pane, which loads and keeps its own text. */
  detached: boolean;
  /** A detached page's text setter. */
  setText?: (text: Text) => void;
}

/** What the binding uses of the application store (a zustand store fits). */
export interface BindingApp {
  getState(): Pick<AppState, 'notePath' | 'noteDraft' | 'setDraft' | 'saveDraft' | 'renameNote' | 'setError'>;
}

/** What a binding is built on. */
export interface NoteBindingDeps {
  drafts: Pick<DraftsStore, 'documents' | 'subscribe' | 'open' | 'stage' | 'save' | 'unsaved'>;
  app: BindingApp;
  /** Judge heading titles by the Windows file-name rules too. */
  windowsRules: boolean;
  now?: () => number;
}

function statusOf(document: Readonly<DraftDocument>, unsaved: boolean): SaveStatus {
  if (document.error !== undefined) {
    return 'error';
  }
  if (document.saving) {
    return 'saving';
  }
  return unsaved ? 'dirty' : 'saved';
}

/** The binding of one note page; `start` it while the page is mounted. */
export class NoteBinding {
  private props: NotePageProps = { path: null, name: '', text: null, detached: false };
  private view: NoteBindingView;
  private opened: string | null = null;
  private renaming = false;
  private saveTimer: ReturnType<typeof setTimeout> | undefined;
  private renameTimer: ReturnType<typeof setTimeout> | undefined;
  private readonly listeners = new Set<() => void>();
  private readonly textListeners = new Set<() => void>();
  private readonly echoes = new WeakSet<Text>();
  private latest: Text | null = null;
  private readonly now: () => number;

  constructor(private readonly deps: NoteBindingDeps) {
    this.now = deps.now ?? Date.now;
    this.view = { status: 'saved', lastSaved: this.now() };
  }

  /** Follows the drafts store; returns the function that stops following and cancels the timers. */
  start(): () => void {
    const unsubscribe = this.deps.drafts.subscribe(() => this.followDraft());
    return () => {
      unsubscribe();
      this.clearTimers();
    };
  }

  /** The current status, a new object only when it changed. */
  readonly getView = (): NoteBindingView => this.view;

  /** Calls the listener when the view changes; returns the unsubscribe function. */
  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Whether the text is one the editor reported and the binding staged as it was. */
  readonly isEcho = (text: Text): boolean => this.echoes.has(text);

  /** The page's newest text, echoes included; null while it loads. */
  readonly getText = (): Text | null => this.latest;

  /** Calls the listener whenever `getText` changes; returns the unsubscribe function. */
  readonly subscribeText = (listener: () => void): (() => void) => {
    this.textListeners.add(listener);
    return () => {
      this.textListeners.delete(listener);
    };
  };

  /** Takes the page's props after a render. */
  update(next: NotePageProps): void {
    const previous = this.props;
    this.props = next;
    if (next.text !== previous.text || next.path !== previous.path) {
      this.setLatest(next.text);
    }
    if (next.path !== previous.path) {
      this.clearTimers();
      this.opened = null;
      this.show({ status: 'saved', lastSaved: this.now() });
    }
    if (!this.loaded()) {
      return;
    }
    const path = next.path as string;
    const text = next.text as Text;
    if (this.opened !== path) {
      this.opened = path;
      this.followDraft();
      // The heading always shows the note's current name.
      const current = this.document()?.draft ?? text.toString();
      const retitled = retitle(current, next.name);
      if (retitled !== current) {
        this.put(retitled);
      }
      this.textChanged();
    } else if (text !== previous.text) {
      this.textChanged();
    }
  }

  /** Takes a text from the editor (with its changes when it reports them): the heading is restored if needed, then the text is staged. */
  edit(text: Text | string, edit?: StagedEdit): void {
    if (!this.loaded()) {
      return;
    }
    const given = typeof text === 'string' ? textOf(text) : text;
    const headed = ensureHeadingText(given, this.props.name);
    const echo = headed === given;
    // Marked before staging: the store tells its subscribers while it stages.
    if (echo) {
      this.echoes.add(given);
    }
    this.put(headed, headed === text ? edit : undefined, echo);
    this.textChanged();
  }

  private loaded(): boolean {
    const { path, text, detached } = this.props;
    return path !== null && text !== null && (detached || this.deps.app.getState().notePath === path);
  }

  private document(): Readonly<DraftDocument> | undefined {
    return this.props.path === null ? undefined : this.deps.drafts.documents.get(this.props.path);
  }

  private show(view: NoteBindingView): void {
    if (view.status === this.view.status && view.lastSaved === this.view.lastSaved) {
      return;
    }
    this.view = view;
    for (const listener of [...this.listeners]) {
      listener();
    }
  }

  /** Stages a new page text and puts it on the page (an echo is on it already). */
  private put(text: Text | string, edit?: StagedEdit, echo = false): void {
    const { path, detached, setText } = this.props;
    try {
      if (detached) {
        this.deps.drafts.stage(path as string, text, edit);
        const staged = this.deps.drafts.documents.get(path as string)?.draftText ?? (typeof text === 'string' ? textOf(text) : text);
        this.setLatest(staged);
        if (!echo) {
          setText?.(staged);
        }
      } else {
        this.deps.app.getState().setDraft(text, edit);
        this.setLatest(this.deps.app.getState().noteDraft);
      }
    } catch (error) {
      this.deps.app.getState().setError(translateError(errorText(error)));
    }
  }

  private setLatest(text: Text | null): void {
    if (text === this.latest) {
      return;
    }
    this.latest = text;
    for (const listener of [...this.textListeners]) {
      listener();
    }
  }

  private followDraft(): void {
    const document = this.document();
    if (!document) {
      return;
    }
    const status = statusOf(document, this.deps.drafts.unsaved(document.path));
    this.show({ status, lastSaved: status === 'saved' ? this.now() : this.view.lastSaved });
    if (!this.loaded()) {
      return;
    }
    if (this.props.detached) {
      if (document.draftText !== this.latest) {
        this.props.setText?.(document.draftText);
      }
    } else if (document.draftText !== this.deps.app.getState().noteDraft) {
      this.deps.app.getState().setDraft(document.draftText);
    }
  }

  private textChanged(): void {
    const document = this.document();
    clearTimeout(this.saveTimer);
    this.saveTimer = undefined;
    if (document && this.deps.drafts.unsaved(document.path) && !document.error?.includes('CONFLICT:')) {
      this.saveTimer = setTimeout(() => this.autosave(), AUTOSAVE_DELAY_MS);
    }
    clearTimeout(this.renameTimer);
    this.renameTimer = undefined;
    if (this.wantedTitle() !== null) {
      this.renameTimer = setTimeout(() => void this.rename(), RENAME_DELAY_MS);
    }
  }

  private autosave(): void {
    const path = this.props.path;
    const document = this.document();
    // A conflict stops automatic saving until the user resolves it.
    if (path === null || !document || document.error?.includes('CONFLICT:')) {
      return;
    }
    this.deps.drafts.save(path).catch(() => {
      if (this.props.path === path) {
        this.show({ ...this.view, status: 'error' });
      }
    });
  }

  /** The title the heading asks for when it differs from the name and may be one. */
  private wantedTitle(): string | null {
    const { name } = this.props;
    const text = this.latest;
    const title = text === null ? null : headingTitleOf(text);
    return title !== null && title !== name && isValidTitle(title, this.deps.windowsRules) ? title : null;
  }

  private async rename(): Promise<void> {
    const title = this.wantedTitle();
    const { path, detached } = this.props;
    const text = this.latest;
    if (this.renaming || title === null || path === null || text === null || !this.loaded()) {
      return;
    }
    const app = this.deps.app.getState();
    this.renaming = true;
    try {
      if (detached) {
        await this.deps.drafts.open(path);
        this.deps.drafts.stage(path, text);
        await this.deps.drafts.save(path);
      } else {
        await app.saveDraft();
      }
      await app.renameNote(path, title);
    } catch (error) {
      app.setError(translateError(errorText(error)));
    } finally {
      this.renaming = false;
    }
  }

  private clearTimers(): void {
    clearTimeout(this.saveTimer);
    clearTimeout(this.renameTimer);
    this.saveTimer = undefined;
    this.renameTimer = undefined;
  }
}
