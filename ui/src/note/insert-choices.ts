// The constructs the toolbar's and the context menu's "Insert" lists offer, in their order.
import type { InsertKind } from '../format';
import { t } from '../i18n';

export interface InsertChoice {
  kind: InsertKind;
  /** The label inside the "Insert" menu. */
  label: string;
  /** The label in the toolbar's "more" pop-up, where the menu's own label is not beside it. */
  overflowLabel: string;
}

/** The insert choices; `image` opens the insert-image dialog and `callout` inserts a callout. */
export function insertChoices(): InsertChoice[] {
  return [
    { kind: 'link', label: t('链接'), overflowLabel: t('插入链接') },
    { kind: 'image', label: t('图片…'), overflowLabel: t('插入图片') },
    { kind: 'callout', label: t('高亮块'), overflowLabel: t('插入高亮块') },
    { kind: 'code', label: t('代码块'), overflowLabel: t('插入代码块') },
    { kind: 'table', label: t('表格'), overflowLabel: t('插入表格') },
    { kind: 'quote', label: t('引用'), overflowLabel: t('插入引用') },
    { kind: 'hr', label: t('分割线'), overflowLabel: t('插入分割线') },
    { kind: 'math', label: t('行内公式'), overflowLabel: t('插入行内公式') },
  ];
}
