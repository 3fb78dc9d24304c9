// Inline rendering: one scan from left to right takes the earliest inline form (on a tie, the
// one listed first), writes the text before it, the form, and goes on after it. Plain text
// between forms is escaped, with autolinks and bare web addresses turned into links.
import { safeColor } from '../editor/preview-builder';
import { styleValue, tagPairsOnLine } from '../format/marker-pairs';
import { t } from '../i18n';
import { readImageAlt } from './alt-text';
import { cleanDestination, resolveImageUrl } from './image-url';
import { formulaHtml } from './formula';
import { element, escapeHtml, startTag, styleText } from './html';

/** Where images of the note are found. */
export interface InlineContext {
  notePath: string | null;
  libraryRootPath: string | null;
  /** Turns a local path into a loadable address; the bridge's asset URL when absent. */
  assetUrl?: ((path: string) => string) | undefined;
}

interface Match {
  index: number;
  end: number;
  html: () => string;
}

type Form = (text: string, from: number, context: InlineContext) => Match | null;

const IMAGE = /!\[([^\]\n]*)\]\((<[^>\n]*>|(?:\\.|[^)\n\\])*)\)/g;
const LINK = /\[([^\]\n]*)\]\((<[^>\n]*>|(?:\\.|[^)\n\\])*)\)/g;
const LINK_SCHEMES = /^(?:https?:|mailto:|tel:|#)/i;
const DISPLAY_MATH = /\$\$([^$]+)\$\$/g;
const INLINE_MATH = /\$([^$\n]+)\$/g;
const STRONG_STAR = /\*\*([\s\S]+?)\*\*/g;
const STRONG_UNDERSCORE = /__([\s\S]+?)__/g;
// A single marker not touching another; the text may hold runs enclosed in the doubled marker.
const EM_STAR = /(?<!\*)\*(?!\*)((?:\*\*[^*]+?\*\*|[^*])+?)\*(?!\*)/g;
const EM_UNDERSCORE = /(?<!_)_(?!_)((?:__[^_]+?__|[^_])+?)_(?!_)/g;
const CODE = /`([^`]+)`/g;
const STRIKE = /~~([\s\S]+?)~~/g;
const MARK = /==([\s\S]+?)==/g;
const WEB_LINK = /<((?:https?|mailto):[^\s<>]+)>|(https?:\/\/[^\s<>()]+)/gi;

const NEW_CONTEXT = { target: '_blank', rel: 'noopener noreferrer' } as const;

/** The next match of a global pattern at or after `from`; with `nonBlank`, one whose first group is not blank. */
function nextMatch(pattern: RegExp, text: string, from: number, nonBlank: boolean): RegExpExecArray | null {
  pattern.lastIndex = from;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    if (!nonBlank || match[1]!.trim() !== '') {
      return match;
    }
    pattern.lastIndex = match.index + 1;
  }
  return null;
}

function pattern(regex: RegExp, html: (match: RegExpExecArray, context: InlineContext) => string, nonBlank = false): Form {
  return (text, from, context) => {
    const match = nextMatch(regex, text, from, nonBlank);
    return match && { index: match.index, end: match.index + match[0].length, html: () => html(match, context) };
  };
}

/** Only web, mail and telephone addresses and fragments are followed; anything else goes nowhere. */
export function safeHref(destination: string): string {
  const cleaned = cleanDestination(destination);
  return LINK_SCHEMES.test(cleaned) ? cleaned : '#';
}

function imageHtml(alt: string, destination: string, context: InlineContext): string {
  const { label, width, crop } = readImageAlt(alt, t('图片'));
  const src = resolveImageUrl(destination, context.notePath, context.libraryRootPath, context.assetUrl);
  const picture = startTag('img', {
    class: 'tw-md-image',
    loading: 'lazy',
    alt: label,
    src,
    'data-crop': crop ? `${crop.x},${crop.y},${crop.w},${crop.h}` : null,
  });
  const style = styleText({ width: width === null ? null : `${width}px` });
  return element('span', { class: 'tw-image-frame tw-md-image-frame', style }, picture);
}

// An element written in the note (`span`, `mark`, `u`), paired by a stack; its text is rendered inline.
function tagForm(name: string, html: (openTag: string, inner: string) => string): Form {
  return (text, from, context) => {
    if (!text.includes('<', from)) {
      return null;
    }
    const pair = tagPairsOnLine(text.slice(from), from, name)[0];
    if (!pair) {
      return null;
    }
    return {
      index: pair.openFrom,
      end: pair.closeTo,
      html: () => html(pair.openTag ?? '', renderInline(text.slice(pair.openTo, pair.closeFrom), context)),
    };
  };
}

// `**`/`__`: when the text starts with the marker's character and that character follows the
// match too (a tripled marker), the result is strong emphasis and the extra character is taken.
function strongForm(regex: RegExp, char: string): Form {
  return (text, from, context) => {
    const match = nextMatch(regex, text, from, true);
    if (!match) {
      return null;
    }
    const inner = match[1]!;
    const end = match.index + match[0].length;
    if (inner.startsWith(char) && text[end] === char && inner.length > 1) {
      return { index: match.index, end: end + 1, html: () => element('strong', {}, element('em', {}, renderInline(inner.slice(1), context))) };
    }
    return { index: match.index, end, html: () => element('strong', {}, renderInline(inner, context)) };
  };
}

// In the order that breaks ties.
const FORMS: readonly Form[] = [
  pattern(IMAGE, (match, context) => imageHtml(match[1]!, match[2]!, context)),
  pattern(LINK, (match, context) =>
    element('a', { class: 'tw-md-link', href: safeHref(match[2]!), ...NEW_CONTEXT }, renderInline(match[1]!, context, false)),
  ),
  tagForm('span', (tag, inner) => element('span', { class: 'tw-md-color', style: styleText({ color: safeColor(styleValue(tag, 'color')) }) }, inner)),
  tagForm('mark', (tag, inner) =>
    element('mark', { class: 'tw-md-mark', style: styleText({ 'background-color': safeColor(styleValue(tag, 'background-color')) }) }, inner),
  ),
  tagForm('u', (_tag, inner) => element('u', {}, inner)),
  pattern(STRIKE, (match, context) => element('del', {}, renderInline(match[1]!, context)), true),
  pattern(MARK, (match, context) => element('mark', { class: 'tw-md-mark' }, renderInline(match[1]!, context)), true),
  pattern(DISPLAY_MATH, (match) => formulaHtml(match[1]!, true)),
  pattern(INLINE_MATH, (match) => formulaHtml(match[1]!, false)),
  strongForm(STRONG_STAR, '*'),
  strongForm(STRONG_UNDERSCORE, '_'),
  pattern(EM_STAR, (match, context) => element('em', {}, renderInline(match[1]!, context)), true),
  pattern(EM_UNDERSCORE, (match, context) => element('em', {}, renderInline(match[1]!, context)), true),
  pattern(CODE, (match) => element('code', {}, escapeHtml(match[1]!))),
];

/** Plain text: escaped, with `<https://…>`/`<mailto:…>` autolinks and bare web addresses as links. */
function plainText(text: string, linkify: boolean): string {
  if (!linkify || !(text.includes('http') || text.includes('mailto'))) {
    return escapeHtml(text);
  }
  let html = '';
  let at = 0;
  for (const match of text.matchAll(WEB_LINK)) {
    const url = match[1] ?? match[2]!;
    html += escapeHtml(text.slice(at, match.index)) + element('a', { class: 'tw-md-link', href: url, ...NEW_CONTEXT }, escapeHtml(url));
    at = match.index + match[0].length;
  }
  return html + escapeHtml(text.slice(at));
}

/** The inline HTML of a text. Links' own text is rendered with `linkify` off, so links never nest. */
export function renderInline(text: string, context: InlineContext, linkify = true): string {
  // The next match of every form, searched again only once the scan has passed it.
  const next: (Match | null | undefined)[] = new Array(FORMS.length);
  let html = '';
  let at = 0;
  for (;;) {
    let best: Match | null = null;
    for (let i = 0; i < FORMS.length; i++) {
      let match = next[i];
      if (match === undefined || (match !== null && match.index < at)) {
        match = next[i] = FORMS[i]!(text, at, context);
      }
      if (match && (!best || match.index < best.index)) {
        best = match;
      }
    }
    if (!best) {
      return html + plainText(text.slice(at), linkify);
    }
    html += plainText(text.slice(at, best.index), linkify) + best.html();
    at = best.end;
  }
}
