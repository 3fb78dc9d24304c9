// Live preview of fenced code blocks: line classes, side spacers and the block's header.
import type { Line, Text } from '@codemirror/state';
import { blockEndLine, type CodeFenceBlock } from './code-fences';
import { CodeHeaderWidget, CodeIndentWidget } from './code-block-widgets';
import type { PreviewCollector } from './preview-collector';

const LEFT = new CodeIndentWidget('left');
const RIGHT = new CodeIndentWidget('right');

/** Decorates one line of a code block. */
export function decorateCodeLine(out: PreviewCollector, doc: Text, block: CodeFenceBlock, line: Line, readOnly: boolean): void {
  const classes = ['cm-lp-codeblock-line'];
  const firstContent = block.openLine + 1;
  const lastContent = block.closeLine === null ? doc.lines : block.closeLine - 1;
  if (line.number === block.openLine || line.number === block.closeLine) {
    classes.push(line.number === block.openLine ? 'cm-lp-codeblock-first' : 'cm-lp-codeblock-last');
    out.line(line.from, classes.join(' '));
    out.hide(line.from, line.to);
    return;
  }
  if (line.number === firstContent) {
    classes.push('cm-lp-codeblock-content-first', 'cm-lp-codeblock-copy-line', 'cm-lp-codeblock-lang-line');
  }
  if (line.number === lastContent) {
    classes.push('cm-lp-codeblock-content-last');
  }
  out.line(line.from, classes.join(' '));
  out.point(line.from, LEFT, -1);
  out.point(line.to, RIGHT, 1);
  if (line.number === firstContent) {
    out.point(line.to, new CodeHeaderWidget(block.language, doc.line(block.openLine).text, readOnly), 1);
  }
}

/** True when a closed block is followed by no line or a non-blank one. */
export function needsExit(doc: Text, block: CodeFenceBlock): boolean {
  if (block.closeLine === null) {
    return false;
  }
  const end = blockEndLine(doc, block);
  return end === doc.lines || doc.line(end + 1).text.trim() !== '';
}
