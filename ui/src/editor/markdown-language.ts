// The Markdown language the editor and the formatting commands parse with: the GitHub-flavoured
// base plus alignment boundaries and formulas, with code-block languages looked up by fence info.
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import type { LanguageSupport } from '@codemirror/language';
import { alignmentParser } from './alignment-parser';
import { codeLanguageFor } from './code-languages';
import { mathParser } from './math-parser';

/** The language support; Markdown's own key bindings are installed at high precedence. */
export function markdownSupport(): LanguageSupport {
  return markdown({
    base: markdownLanguage,
    extensions: [alignmentParser, mathParser],
    codeLanguages: codeLanguageFor,
    completeHTMLTags: true,
    pasteURLAsLink: true,
    addKeymap: true,
  });
}
