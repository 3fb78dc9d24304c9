// Gathers the live preview's decorations, then resolves them: hidden ranges that overlap a
// replacing widget are dropped, overlapping hidden ranges merged, and everything sorted.
import type { Range } from '@codemirror/state';
import { Decoration, type WidgetType } from '@codemirror/view';

const HIDDEN = Decoration.replace({});

/**
 * A test of whether a range overlaps one of `ranges`, in logarithmic time: a range overlaps one
 * that starts before its end exactly when the furthest end among those lies past its start.
 */
function coverage(ranges: readonly { from: number; to: number }[]): (from: number, to: number) => boolean {
  const sorted = [...ranges].sort((a, b) => a.from - b.from);
  const starts = sorted.map((range) => range.from);
  const furthest: number[] = [];
  for (const range of sorted) {
    furthest.push(Math.max(furthest[furthest.length - 1] ?? -Infinity, range.to));
  }
  return (from, to) => {
    let low = 0;
    let high = starts.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (starts[mid]! < to) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low > 0 && furthest[low - 1]! > from;
  };
}

export class PreviewCollector {
  private readonly lineClasses = new Map<number, { classes: string[]; style: string }>();
  private readonly marks: Range<Decoration>[] = [];
  private readonly points: Range<Decoration>[] = [];
  private readonly widgets: Range<Decoration>[] = [];
  private readonly hidden: [number, number][] = [];

  /** Adds classes (and an inline style) to the line starting at `lineFrom`. */
  line(lineFrom: number, classes: string, style = ''): void {
    const entry = this.lineClasses.get(lineFrom);
    if (entry) {
      entry.classes.push(classes);
      entry.style += style;
    } else {
      this.lineClasses.set(lineFrom, { classes: [classes], style });
    }
  }

  /** A class (and style) on a non-empty range. */
  mark(from: number, to: number, className: string, style?: string): void {
    if (from < to) {
      this.marks.push(Decoration.mark(style ? { class: className, attributes: { style } } : { class: className }).range(from, to));
    }
  }

  /** Hides a range; the caret steps over it in one move. */
  hide(from: number, to: number): void {
    if (from < to) {
      this.hidden.push([from, to]);
    }
  }

  /** A widget standing for `from`..`to`. */
  replace(from: number, to: number, widget: WidgetType): void {
    this.widgets.push(Decoration.replace({ widget }).range(from, to));
  }

  /** A widget between characters; `side` 1 keeps it after the caret (and off an input method's way). */
  point(at: number, widget: WidgetType, side: -1 | 1): void {
    this.points.push(Decoration.widget({ widget, side }).range(at));
  }

  /**
   * All decorations, and the atomic ones (hidden ranges and replacing widgets). A hidden range
   * with `caret` strictly inside stays shown: the caret could not be drawn there, and typed text
   * would land past the range (an empty pair such as `****` just inserted with the caret between).
   */
  finish(caret = -1): { decorations: Range<Decoration>[]; atomic: Range<Decoration>[] } {
    const covered = coverage(this.widgets);
    const kept = this.hidden.filter(([from, to]) => !covered(from, to)).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    const merged: [number, number][] = [];
    for (const [from, to] of kept) {
      const last = merged[merged.length - 1];
      if (last && from <= last[1]) {
        last[1] = Math.max(last[1], to);
      } else {
        merged.push([from, to]);
      }
    }
    const hidden = merged.filter(([from, to]) => !(from < caret && caret < to));
    const atomic = [...hidden.map(([from, to]) => HIDDEN.range(from, to)), ...this.widgets];
    const lines = [...this.lineClasses].map(([from, { classes, style }]) =>
      Decoration.line(style ? { class: classes.join(' '), attributes: { style } } : { class: classes.join(' ') }).range(from),
    );
    const decorations = [...lines, ...this.marks, ...this.points, ...atomic];
    return { decorations, atomic };
  }
}
