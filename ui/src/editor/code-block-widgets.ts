// Widgets of fenced code blocks: side spacers, the language selector with the copy button, and
// the strip below a block that continues the note after it.
import { EditorView, WidgetType } from '@codemirror/view';
import { t } from '../i18n';
import { lineIconElement } from '../shell/line-icon';
import { blockAtLine, codeFenceBlocks } from './code-fences';
import { codeLanguageFor } from './code-languages';

/** Inline spacer at the start (`left`) or end (`right`) of a code line. */
export class CodeIndentWidget extends WidgetType {
  constructor(readonly side: 'left' | 'right') {
    super();
  }

  override eq(other: CodeIndentWidget): boolean {
    return other.side === this.side;
  }

  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = this.side === 'left' ? 'cm-lp-code-indent' : 'cm-lp-code-indent-right';
    span.setAttribute('aria-hidden', 'true');
    return span;
  }
}

/** The selector's entries: value and label, in order. */
export const CODE_LANGUAGE_OPTIONS: readonly [string, string][] = [
  ['javascript', 'JavaScript'],
  ['typescript', 'TypeScript'],
  ['python', 'Python'],
  ['json', 'JSON'],
  ['html', 'HTML'],
  ['css', 'CSS'],
  ['bash', 'Bash'],
  ['sql', 'SQL'],
  ['java', 'Java'],
  ['c', 'C'],
  ['cpp', 'C++'],
  ['csharp', 'C#'],
  ['swift', 'Swift'],
  ['go', 'Go'],
  ['rust', 'Rust'],
  ['kotlin', 'Kotlin'],
  ['yaml', 'YAML'],
  ['xml', 'XML'],
];

/** The selector's options for a fence language, and which value is selected. */
export function codeLanguageChoices(language: string): { options: [string, string][]; selected: string } {
  const options: [string, string][] = [['', t('纯文本')], ...CODE_LANGUAGE_OPTIONS];
  const word = language.toLowerCase();
  if (word === '') {
    return { options, selected: '' };
  }
  const described = codeLanguageFor(word);
  const same = options.find(([value]) => value === word) ?? options.find(([value]) => value !== '' && described !== null && codeLanguageFor(value) === described);
  if (same) {
    return { options, selected: same[0] };
  }
  options.push([language, described?.name ?? language]);
  return { options, selected: language };
}

const COPY_ICON =
  'M15.75 17.25v3.375c0 .621-.504 1.125-1.125 1.125h-9.75a1.125 1.125 0 0 1-1.125-1.125V7.875c0-.621.504-1.125 1.125-1.125H6.75a9.06 9.06 0 0 1 1.5.124m7.5 10.376h3.375c.621 0 1.125-.504 1.125-1.125V11.25c0-4.46-3.243-8.161-7.5-8.876a9.06 9.06 0 0 0-1.5-.124H9.375c-.621 0-1.125.504-1.125 1.125v3.5m7.5 10.375H9.375a1.125 1.125 0 0 1-1.125-1.125v-9.25m12 6.625v-1.875a3.375 3.375 0 0 0-3.375-3.375h-1.5a1.125 1.125 0 0 1-1.125-1.125v-1.5a3.375 3.375 0 0 0-3.375-3.375H9.75';

/** The language selector and copy button carried by a block's first content line. */
export class CodeHeaderWidget extends WidgetType {
  constructor(
    readonly language: string,
    readonly fenceLine: string,
    readonly readOnly: boolean,
  ) {
    super();
  }

  override eq(other: CodeHeaderWidget): boolean {
    return other.language === this.language && other.fenceLine === this.fenceLine && other.readOnly === this.readOnly;
  }

  toDOM(view: EditorView): HTMLElement {
    const wrap = document.createElement('span');
    wrap.className = 'cm-lp-code-header';
    wrap.contentEditable = 'false';
    const select = document.createElement('select');
    select.className = 'cm-lp-code-language';
    select.setAttribute('aria-label', t('代码语言'));
    select.title = t('代码语言');
    select.disabled = this.readOnly;
    const { options, selected } = codeLanguageChoices(this.language);
    for (const [value, label] of options) {
      const option = document.createElement('option');
      option.value = value;
      option.textContent = label;
      select.append(option);
    }
    select.value = selected;
    select.addEventListener('change', () => this.setLanguage(view, wrap, select.value));
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.className = 'cm-lp-code-copy';
    copy.setAttribute('aria-label', t('复制代码'));
    copy.title = t('复制代码');
    const showCopy = () => copy.replaceChildren(lineIconElement([COPY_ICON], { strokeWidth: 1.6, className: 'cm-lp-code-copy__icon' }), document.createTextNode(t('复制')));
    showCopy();
    copy.addEventListener('mousedown', (event) => event.preventDefault());
    copy.addEventListener('click', () => {
      const text = this.blockText(view, wrap);
      const done = (label: string) => {
        copy.replaceChildren(document.createTextNode(t(label)));
        window.setTimeout(showCopy, 1200);
      };
      navigator.clipboard.writeText(text).then(
        () => done('已复制'),
        () => done('复制失败'),
      );
    });
    wrap.append(select, copy);
    return wrap;
  }

  override ignoreEvent(): boolean {
    return true;
  }

  private blockText(view: EditorView, dom: HTMLElement): string {
    const doc = view.state.doc;
    const block = blockAtLine(doc, codeFenceBlocks(view.state), doc.lineAt(view.posAtDOM(dom)).number);
    if (!block) {
      return '';
    }
    const last = block.closeLine === null ? doc.lines : block.closeLine - 1;
    const lines: string[] = [];
    for (let number = block.openLine + 1; number <= last; number++) {
      lines.push(doc.line(number).text);
    }
    return lines.join('\n');
  }

  private setLanguage(view: EditorView, dom: HTMLElement, value: string): void {
    const doc = view.state.doc;
    const number = doc.lineAt(view.posAtDOM(dom)).number - 1;
    if (number < 1) {
      return;
    }
    const fence = doc.line(number);
    if (fence.text !== this.fenceLine) {
      return;
    }
    const marker = /^[ \t]*(`{3,}|~{3,})/.exec(fence.text)?.[0] ?? '```';
    view.dispatch({ changes: { from: fence.from, to: fence.to, insert: marker + value }, userEvent: 'input' });
  }
}

/** "Click to continue after the code block": adds a line after the block and puts the caret there. */
export class CodeExitWidget extends WidgetType {
  override eq(): boolean {
    return true;
  }

  toDOM(view: EditorView): HTMLElement {
    const button = document.createElement('div');
    button.className = 'cm-lp-code-exit';
    button.setAttribute('role', 'button');
    button.textContent = t('点击在代码块后继续输入');
    button.addEventListener('mousedown', (event) => {
      event.preventDefault();
      if (view.state.readOnly) {
        return;
      }
      const end = view.state.doc.lineAt(view.posAtDOM(button)).to;
      view.dispatch({
        changes: { from: end, insert: '\n' },
        selection: { anchor: end + 1 },
        effects: EditorView.scrollIntoView(end + 1, { y: 'center', yMargin: 80 }),
        userEvent: 'input',
      });
      view.focus();
    });
    return button;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}
