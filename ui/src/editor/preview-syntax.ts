// Live preview from the syntax tree: headings, lists, emphasis, code spans and links.
import { syntaxTree } from '@codemirror/language';
import type { EditorState } from '@codemirror/state';
import type { SyntaxNodeRef } from '@lezer/common';
import { containerPrefixLength } from '../format/block-lines';
import { BulletWidget } from './list-widgets';
import type { PreviewCollector } from './preview-collector';

const BULLET = new BulletWidget();

const HIDDEN_MARKS = new Set(['EmphasisMark', 'CodeMark', 'CodeInfo', 'LinkMark', 'HardBreak', 'SubscriptMark', 'SuperscriptMark']);
const NODE_CLASSES: Record<string, string> = {
  StrongEmphasis: 'cm-lp-strong',
  Emphasis: 'cm-lp-em',
  Subscript: 'cm-lp-sub',
  Superscript: 'cm-lp-sup',
  InlineCode: 'cm-lp-code',
  Link: 'cm-lp-link',
  Autolink: 'cm-lp-link',
};
/** Nodes whose text the emphasis scan leaves alone. */
const TAKEN = new Set(['StrongEmphasis', 'Emphasis', 'InlineCode', 'Autolink', 'URL', 'HTMLTag', 'Image', 'ListMark', 'TaskMarker', 'DisplayMath', 'InlineMath']);

export const TASK_LINE = /^((?:[ \t]*>[ \t]?)*[ \t]*)([-*+])([ \t]+)\[([ xX])\](?=[ \t]|$)/;
const ATX_LINE = /^#{1,6}\s/;

export interface SyntaxPass {
  /** Ranges the emphasis scan must not pair across. */
  taken: [number, number][];
  /** Formula ranges, whose TeX source no line rule styles. */
  formulas: [number, number][];
}

function listDepth(node: SyntaxNodeRef): number {
  let depth = 0;
  for (let parent = node.node.parent; parent; parent = parent.parent) {
    if (parent.name === 'BulletList' || parent.name === 'OrderedList') {
      depth++;
    }
  }
  return Math.min(depth, 4);
}

/** True when the heading line's text (after quote and list markers) starts with a proper `#` marker. */
function atxLine(state: EditorState, pos: number): boolean {
  const line = state.doc.lineAt(pos);
  return ATX_LINE.test(line.text.slice(containerPrefixLength(line.text)));
}

/** Block constructs a table cell shows as plain text. */
const CELL_PLAIN = new Set(['ListItem', 'ListMark', 'HeaderMark', 'QuoteMark']);

/**
 * Decorates the nodes of `from`..`to`. `inCode` tells lines of fenced blocks (found by the line
 * scan), whose content is left alone. In `cellMode` headings, lists, tasks and quotes stay plain.
 */
export function decorateSyntax(
  out: PreviewCollector,
  state: EditorState,
  from: number,
  to: number,
  inCode: (pos: number) => boolean,
  cellMode = false,
): SyntaxPass {
  const doc = state.doc;
  const taken: [number, number][] = [];
  const formulas: [number, number][] = [];
  syntaxTree(state).iterate({
    from,
    to,
    enter(node) {
      const name = node.name;
      if (name === 'FencedCode' || name === 'CodeBlock' || name === 'Table') {
        return false;
      }
      if (inCode(node.from)) {
        return name === 'Document' || name === 'BulletList' || name === 'OrderedList' || name === 'ListItem' || name === 'Blockquote' ? undefined : false;
      }
      if (TAKEN.has(name)) {
        taken.push([node.from, node.to]);
      }
      if (name === 'DisplayMath' || name === 'InlineMath') {
        formulas.push([node.from, node.to]);
        return false;
      }
      if (name === 'Image') {
        return false;
      }
      if (name === 'Link') {
        const text = doc.sliceString(node.from, node.to);
        if (doc.sliceString(node.from - 1, node.from) === '[' && doc.sliceString(node.to, node.to + 1) === ']' && /^\[[^[\]]*\]$/.test(text)) {
          out.mark(node.from, node.to, 'cm-lp-bracket-text');
          return false;
        }
        taken.push([node.from, node.to]);
      }
      const className = NODE_CLASSES[name];
      if (className) {
        out.mark(node.from, node.to, className);
      }
      const heading = /^(ATX|Setext)Heading(\d)$/.exec(name);
      if (cellMode && (heading || CELL_PLAIN.has(name))) {
        return undefined;
      }
      if (heading) {
        if (heading[1] === 'Setext' || atxLine(state, node.from)) {
          out.line(doc.lineAt(node.from).from, `cm-lp-heading-line cm-lp-h${heading[2]}-line`);
        }
        return undefined;
      }
      switch (name) {
        case 'ListItem':
          out.line(doc.lineAt(node.from).from, `cm-lp-list-item cm-lp-list-depth-${listDepth(node)}`);
          return undefined;
        case 'ListMark': {
          const line = doc.lineAt(node.from);
          if (TASK_LINE.test(line.text)) {
            return undefined;
          }
          if (node.node.parent?.parent?.name === 'OrderedList') {
            out.mark(node.from, node.to, 'cm-lp-list-source-num');
          } else {
            const space = /[ \t]/.test(doc.sliceString(node.to, node.to + 1)) ? 1 : 0;
            out.replace(node.from, node.to + space, BULLET);
          }
          return undefined;
        }
        case 'HeaderMark': {
          // An empty heading keeps its marker: typing into a line with no visible text can be misread.
          if (atxLine(state, node.from) && doc.lineAt(node.from).text.trim().replace(/^#+/, '') !== '') {
            const space = /[ \t]/.test(doc.sliceString(node.to, node.to + 1)) ? 1 : 0;
            out.hide(node.from, node.to + space);
          } else {
            out.mark(node.from, node.to, 'cm-lp-hash-plain');
          }
          return undefined;
        }
        case 'QuoteMark': {
          const space = doc.sliceString(node.to, node.to + 1) === ' ' ? 1 : 0;
          out.hide(node.from, node.to + space);
          return undefined;
        }
        case 'URL':
        case 'LinkTitle':
          if (node.node.parent?.name === 'Link') {
            out.hide(node.from, node.to);
          }
          return undefined;
      }
      if (HIDDEN_MARKS.has(name)) {
        out.hide(node.from, node.to);
      }
      return undefined;
    },
  });
  return { taken, formulas };
}
