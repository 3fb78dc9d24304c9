// The heading outline beside the editor: a collapsible list of the note's headings that moves the
// caret to a heading, and a separator that resizes the panel.
import { type KeyboardEvent, type PointerEvent, useMemo, useRef, useState } from 'react';
import { t } from '../i18n';
import { Icon } from '../shell/Icon';
import { clampOutlineWidth, OUTLINE_MAX, OUTLINE_MIN } from './note-layout-prefs';
import type { OutlineEntry } from './outline-entries';
import { parentEntryIds, visibleEntries } from './outline-visibility';

interface NoteOutlineProps {
  entries: readonly OutlineEntry[];
  collapsed: ReadonlySet<string>;
  width: number;
  onToggleCollapsed(id: string): void;
  onGoto(offset: number): void;
  onClose(): void;
  onContextMenu(x: number, y: number): void;
  /** Called while resizing with the new width, and with `done` once the drag ends. */
  onResize(width: number, done: boolean): void;
}

const KEY_STEP = 10;

export function NoteOutline(props: NoteOutlineProps) {
  const { entries, collapsed, width } = props;
  const [resizing, setResizing] = useState(false);
  const drag = useRef<{ startX: number; startWidth: number } | null>(null);
  const visible = useMemo(() => visibleEntries(entries, collapsed), [entries, collapsed]);
  const parents = useMemo(() => parentEntryIds(entries), [entries]);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) {
      return;
    }
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { startX: event.clientX, startWidth: width };
    setResizing(true);
  };
  const widthAt = (clientX: number) => clampOutlineWidth(drag.current!.startWidth + clientX - drag.current!.startX);
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (drag.current) {
      props.onResize(widthAt(event.clientX), false);
    }
  };
  const endDrag = (event: PointerEvent<HTMLDivElement>) => {
    if (drag.current) {
      props.onResize(widthAt(event.clientX), true);
      drag.current = null;
      setResizing(false);
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = { ArrowLeft: -KEY_STEP, ArrowRight: KEY_STEP }[event.key];
    if (step !== undefined) {
      event.preventDefault();
      props.onResize(clampOutlineWidth(width + step), true);
    }
  };

  return (
    <aside
      className={resizing ? 'tw-note__outline is-resizing' : 'tw-note__outline'}
      aria-label={t('标题大纲')}
      style={{ width }}
      onContextMenu={(event) => {
        event.preventDefault();
        props.onContextMenu(event.clientX, event.clientY);
      }}
    >
      <div className="tw-note__outline-head">
        <span className="tw-note__outline-title">{t('标题')}</span>
        <span className="tw-note__outline-count">{entries.length}</span>
        <button type="button" className="tw-note__outline-close" title={t('关闭标题大纲')} aria-label={t('关闭标题大纲')} onClick={props.onClose}>
          <Icon name="x-mark" size={14} />
        </button>
      </div>
      {entries.length === 0 ? (
        <p className="tw-note__outline-empty">{t('正文中还没有 Markdown 标题（# / ## …）')}</p>
      ) : (
        <ul className="tw-note__outline-list">
          {visible.map((entry) => {
            const open = !collapsed.has(entry.id);
            const text = entry.text || t('（空标题）');
            return (
              <li key={entry.id} className={'tw-note__outline-item is-h' + entry.level} style={{ paddingLeft: 8 + (entry.level - 1) * 12 }}>
                {parents.has(entry.id) ? (
                  <button
                    type="button"
                    className={open ? 'tw-note__outline-caret is-open' : 'tw-note__outline-caret'}
                    title={open ? t('折叠') : t('展开')}
                    aria-label={open ? t('折叠') : t('展开')}
                    aria-expanded={open}
                    onClick={() => props.onToggleCollapsed(entry.id)}
                  >
                    <Icon name="chevron-right" size={12} />
                  </button>
                ) : (
                  <span className="tw-note__outline-caret-spacer" aria-hidden="true" />
                )}
                <button type="button" className={entry.text ? 'tw-note__outline-link' : 'tw-note__outline-link is-empty'} title={text} onClick={() => props.onGoto(entry.offset)}>
                  {text}
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <div
        className="tw-note__outline-resizer"
        role="separator"
        aria-orientation="vertical"
        aria-label={t('调整标题大纲宽度')}
        aria-valuemin={OUTLINE_MIN}
        aria-valuemax={OUTLINE_MAX}
        aria-valuenow={width}
        tabIndex={0}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
        onKeyDown={onKeyDown}
      />
    </aside>
  );
}
