// The formatting toolbar's items as data: what each shows, whether it is active, what it does.
// The toolbar component renders them in its row, its measuring row and its "more" pop-up.
import type { FormatCommand, FormatMarks, InsertKind } from '../format';
import { t } from '../i18n';
import type { IconName } from '../shell/Icon';
import { insertChoices } from './insert-choices';

/** An icon by name, a letter glyph (optionally with a colour bar) or a list mark. */
export type ToolbarGlyph =
  | { icon: IconName }
  | { letter: string; className: string; bar?: string | undefined }
  | { list: 'ul' | 'ol' };

export interface ToolbarEntry {
  id: string;
  label: string;
  /** The label in the "more" pop-up. */
  overflowLabel: string;
  active: boolean;
  /** A radio item (one of a set), checked when active. */
  radio: boolean;
  onSelect(): void;
}

export type ToolbarItem =
  | { kind: 'sep'; id: string }
  | { kind: 'button'; id: string; label: string; glyph: ToolbarGlyph; text?: string | undefined; active: boolean; onPress(): void }
  | { kind: 'menu'; id: string; label: string; glyph?: ToolbarGlyph | undefined; text?: string | undefined; caret: boolean; active: boolean; entries: ToolbarEntry[] }
  | {
      kind: 'colors';
      id: string;
      label: string;
      glyph: ToolbarGlyph;
      active: boolean;
      /** A first choice without a colour (the plain highlight), shown as a text swatch. */
      plain: { label: string; onSelect(): void } | null;
      swatches: readonly string[];
      picker: { label: string; initial: string };
      onPick(color: string): void;
    };

export const HIGHLIGHT_SWATCHES = ['#fff2a8', '#ffe1a6', '#ffd3d3', '#dff4c7', '#dbe8ff', '#eadcff', '#ffd8f0', '#cdeee7'] as const;
export const TEXT_COLOR_SWATCHES = ['#1d1d1f', '#ff3b30', '#ff9500', '#ffcc00', '#34c759', '#007aff', '#5856d6', '#af52de'] as const;

export interface ToolbarActions {
  run(command: FormatCommand): void;
  /** Runs an insert choice; `image` opens the insert-image dialog, `callout` inserts a callout. */
  insert(kind: InsertKind): void;
}

/** What the note page adds at the end: the history toggle and the hide button. */
export interface NotePageTools {
  historyOpen: boolean;
  toggleHistory(): void;
  hide(): void;
}

function entry(id: string, label: string, active: boolean, onSelect: () => void, radio = false, overflowLabel = label): ToolbarEntry {
  return { id, label, overflowLabel, active, radio, onSelect };
}

/** The items in order, with their state from the formatting state `marks`. */
export function toolbarItems(marks: FormatMarks, actions: ToolbarActions, page: NotePageTools | null): ToolbarItem[] {
  const { run } = actions;
  const insert = insertChoices().map((choice) =>
    entry('insert-' + choice.kind, choice.label, false, () => actions.insert(choice.kind), false, choice.overflowLabel),
  );
  const headings = (
    [
      [1, t('一级标题')],
      [2, t('二级标题')],
      [3, t('三级标题')],
      [0, t('正文')],
    ] as const
  ).map(([level, label]) => entry('heading-' + level, label, marks.heading === level, () => run({ type: 'heading', level }), true));
  const alignments = (
    [
      ['left', t('左对齐')],
      ['center', t('居中')],
      ['right', t('右对齐')],
    ] as const
  ).map(([align, label]) => entry('align-' + align, label, marks.align === align, () => run({ type: 'align', align })));
  const toggle = (type: 'bold' | 'italic' | 'underline' | 'strike', label: string, letter: string, className: string): ToolbarItem => ({
    kind: 'button',
    id: type,
    label,
    glyph: { letter, className },
    active: marks[type] === true,
    onPress: () => run({ type }),
  });
  const button = (id: string, label: string, glyph: ToolbarGlyph, onPress: () => void): ToolbarItem => ({
    kind: 'button',
    id,
    label,
    glyph,
    active: false,
    onPress,
  });

  const items: ToolbarItem[] = [
    { kind: 'menu', id: 'insert', label: t('插入'), glyph: { icon: 'plus' }, text: t('插入'), caret: true, active: false, entries: insert },
    { kind: 'sep', id: 'sep-insert' },
    { kind: 'menu', id: 'heading', label: t('标题'), text: t('标题'), caret: true, active: (marks.heading ?? 0) > 0, entries: headings },
    toggle('bold', t('加粗'), 'B', 'is-b'),
    toggle('italic', t('斜体'), 'I', 'is-i'),
    toggle('underline', t('下划线'), 'U', 'is-u'),
    toggle('strike', t('删除线'), 'S', 'is-s'),
    {
      kind: 'colors',
      id: 'highlight',
      label: t('高亮'),
      glyph: { letter: 'A', className: 'is-mark', bar: typeof marks.highlight === 'string' ? marks.highlight : undefined },
      active: marks.highlight !== undefined,
      plain: { label: t('默认高亮'), onSelect: () => run({ type: 'highlight' }) },
      swatches: HIGHLIGHT_SWATCHES,
      picker: { label: t('自定义高亮颜色'), initial: '#fff2a8' },
      onPick: (color) => run({ type: 'highlight', color }),
    },
    {
      kind: 'colors',
      id: 'color',
      label: t('字体颜色'),
      glyph: { letter: 'A', className: 'is-color', bar: marks.color },
      active: marks.color !== undefined,
      plain: null,
      swatches: TEXT_COLOR_SWATCHES,
      picker: { label: t('自定义字体颜色'), initial: '#000000' },
      onPick: (color) => run({ type: 'color', color }),
    },
    {
      kind: 'menu',
      id: 'align',
      label: t('文字位置'),
      glyph: { icon: 'bars-3' },
      caret: false,
      active: marks.align === 'center' || marks.align === 'right',
      entries: alignments,
    },
    { kind: 'sep', id: 'sep-blocks' },
    button('todo', t('待办'), { icon: 'check-circle' }, () => run({ type: 'todo' })),
    button('callout', t('高亮块'), { icon: 'light-bulb' }, () => actions.insert('callout')),
    button('ul', t('无序列表'), { list: 'ul' }, () => run({ type: 'ul' })),
    button('ol', t('有序列表'), { list: 'ol' }, () => run({ type: 'ol' })),
  ];
  if (page) {
    items.push(
      { kind: 'sep', id: 'sep-page' },
      { kind: 'button', id: 'history', label: t('历史版本'), glyph: { icon: 'arrow-path' }, text: t('历史'), active: page.historyOpen, onPress: page.toggleHistory },
      { kind: 'button', id: 'hide', label: t('隐藏工具栏'), glyph: { icon: 'chevron-left' }, text: t('隐藏'), active: false, onPress: page.hide },
    );
  }
  return items;
}
