// Code colouring of the static rendering: the fence's language is resolved as the editor
// resolves it, and once its parser is loaded every highlighted range becomes a `tok-` span.
import { classHighlighter, highlightCode } from '@lezer/highlight';
import { codeLanguageFor } from '../editor/code-languages';
import { escapeHtml } from './html';

const FENCE_LANGUAGE = /^[ \t]*(?:`{3,}|~{3,})[ \t]*([A-Za-z0-9_#+.-]+)/gm;

/** The code as HTML with `tok-` spans, or null while its language is unknown or not loaded. */
export function highlightedCode(code: string, language: string): string | null {
  const support = codeLanguageFor(language)?.support;
  if (!support) {
    return null;
  }
  let html = '';
  highlightCode(
    code,
    support.language.parser.parse(code),
    classHighlighter,
    (text, classes) => {
      html += classes ? `<span class="${classes}">${escapeHtml(text)}</span>` : escapeHtml(text);
    },
    () => {
      html += '\n';
    },
  );
  return html;
}

/** Loads the parser of a fence language; resolves to false when there is none to load. */
export async function loadCodeLanguage(language: string): Promise<boolean> {
  const description = codeLanguageFor(language);
  if (!description) {
    return false;
  }
  await description.load();
  return true;
}

/** The language words of every fence line of a text, each once. */
export function fenceLanguages(source: string): string[] {
  return [...new Set(Array.from(source.matchAll(FENCE_LANGUAGE), (match) => match[1]!))];
}
