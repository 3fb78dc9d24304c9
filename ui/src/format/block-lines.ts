// What kind of block a line belongs to, for the line commands (headings, alignment) and the state.
import { syntaxTree } from '@codemirror/language';
import type { EditorState, Line } from '@codemirror/state';
import type { SyntaxNode } from '@lezer/common';

/** Indentation, quote markers, then a list marker with an optional task box. */
const CONTAINER_PREFIX = /^[ \t]*(?:>[ \t]?)*(?:(?:[-+*]|\d+[.)])[ \t]+(?:\[[ xX]\][ \t]+)?)?/;

export function containerPrefixLength(lineText: string): number {
  return CONTAINER_PREFIX.exec(lineText)?.[0].length ?? 0;
}

const BLOCKING = new Set(['FencedCode', 'CodeBlock', 'Table', 'HTMLBlock', 'AlignmentBoundary']);

export interface LineHeading {
  /** Heading level, 0 for body text. */
  level: number;
  /** The setext heading node when the line belongs to one. */
  setext: SyntaxNode | null;
}

/** The heading level of a line, or null when the line is blocked (code, table, HTML, boundary). */
export function lineHeading(state: EditorState, line: Line): LineHeading | null {
  const at = line.from + containerPrefixLength(line.text);
  for (let node: SyntaxNode | null = syntaxTree(state).resolveInner(at, 1); node; node = node.parent) {
    if (BLOCKING.has(node.name)) {
      return null;
    }
    const heading = /^(ATX|Setext)Heading(\d)$/.exec(node.name);
    if (heading) {
      return { level: Number(heading[2]), setext: heading[1] === 'Setext' ? node : null };
    }
  }
  return { level: 0, setext: null };
}
