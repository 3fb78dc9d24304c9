// An incremental index of the lines that pass a test, kept as line-start positions. A change
// rescans only the lines it touched, so block structure (fences, alignment boundaries) can be
// known for the whole note without reading the whole note on every keystroke.
import { StateField, type Text } from '@codemirror/state';

// One pass over the lines' text: looking each line up by number costs a tree walk per line.
function scanLines(doc: Text, fromLine: number, toLine: number, test: (text: string) => boolean, into: number[]): void {
  if (fromLine > toLine) {
    return;
  }
  let from = doc.line(fromLine).from;
  for (const text of doc.iterLines(fromLine, toLine + 1)) {
    if (test(text)) {
      into.push(from);
    }
    from += text.length + 1;
  }
}

/** A state field holding the ascending start positions of the lines for which `test` holds. */
export function lineIndexField(test: (text: string) => boolean): StateField<readonly number[]> {
  return StateField.define<readonly number[]>({
    create(state) {
      const found: number[] = [];
      scanLines(state.doc, 1, state.doc.lines, test, found);
      return found;
    },
    update(starts, tr) {
      if (!tr.docChanged) {
        return starts;
      }
      const before = tr.startState.doc;
      const after = tr.state.doc;
      // Old lines touched by a change, and the new lines that replace them, as line ranges.
      const touchedOld: [number, number][] = [];
      const touchedNew: [number, number][] = [];
      tr.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
        touchedOld.push([before.lineAt(fromA).from, before.lineAt(toA).to]);
        touchedNew.push([after.lineAt(fromB).number, after.lineAt(toB).number]);
      });
      const kept: number[] = [];
      let range = 0;
      for (const start of starts) {
        while (range < touchedOld.length && touchedOld[range]![1] < start) {
          range++;
        }
        const touched = range < touchedOld.length && touchedOld[range]![0] <= start;
        if (!touched) {
          kept.push(tr.changes.mapPos(start, -1));
        }
      }
      const fresh: number[] = [];
      let lastLine = 0;
      for (const [fromLine, toLine] of touchedNew) {
        scanLines(after, Math.max(fromLine, lastLine + 1), toLine, test, fresh);
        lastLine = Math.max(lastLine, toLine);
      }
      if (fresh.length === 0) {
        return kept;
      }
      return [...new Set([...kept, ...fresh])].sort((a, b) => a - b);
    },
  });
}

/** The 1-based line numbers of indexed line starts. */
export function indexedLineNumbers(doc: Text, starts: readonly number[]): number[] {
  return starts.map((start) => doc.lineAt(start).number);
}
