// The blank-note hint and the title's meta line.
import { WidgetType } from '@codemirror/view';
import { t } from '../i18n';

/** "Type / to insert content", shown on line 2 of a note holding only its title. */
export class BlankHintWidget extends WidgetType {
  override eq(): boolean {
    return true;
  }

  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'cm-lp-blank-hint';
    span.textContent = t('输入 / 插入内容');
    span.setAttribute('aria-hidden', 'true');
    return span;
  }
}

/** The line under the title with the last-modified time. */
export class TitleMetaWidget extends WidgetType {
  constructor(readonly timeLabel: string) {
    super();
  }

  override eq(other: TitleMetaWidget): boolean {
    return other.timeLabel === this.timeLabel;
  }

  toDOM(): HTMLElement {
    const block = document.createElement('div');
    block.className = 'cm-lp-title-meta';
    const time = document.createElement('span');
    time.className = 'cm-lp-title-meta__time';
    time.textContent = this.timeLabel;
    block.append(time);
    return block;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}
