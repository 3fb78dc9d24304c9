// Live preview of quotes and callouts: a quote whose first line holds a callout marker is drawn
// as a coloured box with an icon button; other quote lines are plain quotes.
import type { Line, Text } from '@codemirror/state';
import { t } from '../i18n';
import { parseCalloutMarker } from './callout-marker';
import { CalloutHeadWidget } from './callout-widget';
import type { PreviewCollector } from './preview-collector';

const QUOTE = /^[ \t]*>/;

export function isQuoteLine(text: string): boolean {
  return QUOTE.test(text);
}

/** The colour of the callout a quote line belongs to, walking up to its head; null outside callouts. */
export function calloutColorAt(doc: Text, lineNumber: number): string | null {
  for (let number = lineNumber; number >= 1; number--) {
    const text = doc.line(number).text;
    if (!isQuoteLine(text)) {
      return null;
    }
    const marker = parseCalloutMarker(text);
    if (marker) {
      return marker.color;
    }
  }
  return null;
}

/** Tracks the current callout while visible lines are visited in order. */
export class CalloutTracker {
  private lastLine = -2;
  private color: string | null = null;

  constructor(private readonly doc: Text) {}

  /** Decorates a quote line; other lines end the current callout. */
  visit(out: PreviewCollector, line: Line, readOnly: boolean): void {
    if (!isQuoteLine(line.text)) {
      this.lastLine = line.number;
      this.color = null;
      return;
    }
    const marker = parseCalloutMarker(line.text);
    if (marker) {
      this.color = marker.color;
    } else if (this.lastLine !== line.number - 1) {
      this.color = calloutColorAt(this.doc, line.number);
    }
    this.lastLine = line.number;
    if (this.color === null) {
      out.line(line.from, 'cm-lp-quote');
      return;
    }
    const next = line.number < this.doc.lines ? this.doc.line(line.number + 1).text : null;
    const last = next === null || !isQuoteLine(next) || parseCalloutMarker(next) !== null;
    const classes = ['cm-lp-callout', marker ? 'cm-lp-callout-head cm-lp-callout-first' : 'cm-lp-callout-body'];
    if (last) {
      classes.push('cm-lp-callout-last');
    }
    out.line(line.from, classes.join(' '), `--tw-callout-bg:${this.color};`);
    if (marker) {
      const to = marker.text === t('提示') ? line.to : line.from + marker.textFrom;
      out.replace(line.from, to, new CalloutHeadWidget(marker.icon, marker.color, readOnly));
    }
  }
}
