// One row of the sidebar: the fixed entries and every notebook and note of the tree.
import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import type { TreeItemAttributes } from './tree-item';
import type { TreeTargetAttributes } from './tree-drag';

export interface SidebarRowProps {
  /** The text shown; without one the row is icon-only and `label` names it. */
  title?: string | undefined;
  /** Accessible name and tooltip of an icon-only row. */
  label?: string | undefined;
  icon: ReactNode;
  /** Indentation in pixels, given to the style sheet as `--indent`. */
  indent?: number | undefined;
  selected?: boolean | undefined;
  compact?: boolean | undefined;
  /** Shown when above 0. */
  badge?: number | undefined;
  trailing?: ReactNode;
  /** Extra classes, such as the drop feedback. */
  className?: string | undefined;
  dragTarget?: TreeTargetAttributes | undefined;
  expanded?: boolean | undefined;
  /** Makes the row an item of the notebook tree instead of a button. */
  treeItem?: TreeItemAttributes | undefined;
  onClick?: ((event: MouseEvent<HTMLElement>) => void) | undefined;
  onDoubleClick?: ((event: MouseEvent<HTMLElement>) => void) | undefined;
  onContextMenu?: ((event: MouseEvent<HTMLElement>) => void) | undefined;
}

/** A `tw-sidebar-row` button (or tree item) with icon, title, badge and optional trailing content. */
export function SidebarRow({
  title,
  label,
  icon,
  indent = 0,
  selected = false,
  compact = false,
  badge = 0,
  trailing,
  className,
  dragTarget,
  expanded,
  treeItem,
  onClick,
  onDoubleClick,
  onContextMenu,
}: SidebarRowProps) {
  const classes = ['tw-sidebar-row'];
  if (selected) classes.push('is-selected');
  if (compact) classes.push('is-compact');
  if (!title) classes.push('is-icon-only');
  if (className) classes.push(className);
  const content = (
    <>
      <span className="tw-sidebar-row__icon">{icon}</span>
      {title ? <span className="tw-sidebar-row__title">{title}</span> : null}
      {badge > 0 ? <span className="tw-sidebar-row__badge">{badge}</span> : null}
      {trailing}
    </>
  );
  if (treeItem) {
    return (
      <div
        className={classes.join(' ')}
        style={{ '--indent': `${indent}px` } as CSSProperties}
        title={title ?? label}
        aria-label={title ? undefined : label}
        aria-selected={selected}
        aria-expanded={expanded}
        {...treeItem}
        onClick={onClick}
        onDoubleClick={onDoubleClick}
        onContextMenu={onContextMenu}
        {...dragTarget}
      >
        {content}
      </div>
    );
  }
  return (
    <button
      type="button"
      className={classes.join(' ')}
      style={{ '--indent': `${indent}px` } as CSSProperties}
      title={title ?? label}
      aria-label={title ? undefined : label}
      aria-current={selected ? 'page' : undefined}
      aria-expanded={expanded}
      draggable={false}
      onDragStart={(event) => event.preventDefault()}
      onClick={onClick}
      onDoubleClick={onDoubleClick}
      onContextMenu={onContextMenu}
      {...dragTarget}
    >
      {content}
    </button>
  );
}
