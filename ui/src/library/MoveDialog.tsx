// Choosing the notebook a note moves to.
import { useId, useMemo, useState } from 'react';
import type { KeyboardEvent } from 'react';
import { t } from '../i18n';
import type { LibraryNotebook } from '../shell/commands';
import { NOTEBOOK_ICON_FALLBACK } from './icon-resolve';
import { LibraryIcon } from './LibraryIcon';
import { DialogBackdrop } from '../shell/DialogBackdrop';
import { notebookOutline } from './tree-rows';

export interface MoveDialogProps {
  notebooks: readonly LibraryNotebook[];
  /** Receives the chosen notebook's path. */
  onConfirm: (notebookPath: string) => void;
  onCancel: () => void;
}

/** Every notebook depth first, the first preselected; a double click, Enter or "移动" confirms. */
export function MoveDialog({ notebooks, onConfirm, onCancel }: MoveDialogProps) {
  const outline = useMemo(() => notebookOutline(notebooks), [notebooks]);
  const [chosen, setChosen] = useState<string | null>(outline[0]?.notebook.id ?? null);
  const titleId = useId();

  const step = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Enter' && chosen !== null) {
      event.preventDefault();
      onConfirm(chosen);
      return;
    }
    const delta = event.key === 'ArrowDown' ? 1 : event.key === 'ArrowUp' ? -1 : 0;
    if (delta === 0 || outline.length === 0) {
      return;
    }
    event.preventDefault();
    const index = outline.findIndex((entry) => entry.notebook.id === chosen);
    const next = outline[Math.min(outline.length - 1, Math.max(0, index + delta))];
    if (next) {
      setChosen(next.notebook.id);
      event.currentTarget.querySelector<HTMLElement>(`[data-path="${CSS.escape(next.notebook.id)}"]`)?.focus();
    }
  };

  return (
    <DialogBackdrop onCancel={onCancel}>
      <form
        className="tw-dialog tw-dialog--move"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-no-window-drag=""
        onSubmit={(event) => {
          event.preventDefault();
          if (chosen !== null) {
            onConfirm(chosen);
          }
        }}
      >
        <h2 className="tw-dialog__title" id={titleId}>
          {t('移动笔记')}
        </h2>
        {outline.length === 0 ? (
          <p className="tw-dialog__empty">{t('没有可用的目标笔记本')}</p>
        ) : (
          <div className="tw-dialog__list" role="listbox" aria-labelledby={titleId} onKeyDown={step}>
            {outline.map(({ notebook, depth }) => (
              <button
                key={notebook.id}
                type="button"
                role="option"
                aria-selected={notebook.id === chosen}
                data-path={notebook.id}
                className={notebook.id === chosen ? 'tw-dialog__list-item is-selected' : 'tw-dialog__list-item'}
                style={{ paddingLeft: 10 + depth * 14 }}
                autoFocus={notebook.id === chosen}
                onClick={() => setChosen(notebook.id)}
                onDoubleClick={() => onConfirm(notebook.id)}
              >
                <LibraryIcon value={notebook.icon} size={15} fallback={NOTEBOOK_ICON_FALLBACK} />
                <span className="tw-dialog__list-name">{notebook.name}</span>
              </button>
            ))}
          </div>
        )}
        <div className="tw-dialog__actions">
          <button type="button" className="tw-dialog__btn" onClick={onCancel}>
            {t('取消')}
          </button>
          <button type="submit" className="tw-dialog__btn tw-dialog__btn--primary" disabled={chosen === null}>
            {t('移动')}
          </button>
        </div>
      </form>
    </DialogBackdrop>
  );
}
