// An incremental index of the lines that pass a test, kept as line-start positions. A change
// rescans only the lines it touched, so block structure (fences, alignment boundaries) can be
// known for the whole note without reading the whole note on every keystroke.
import { type EditorState, StateField, type Text } from '@codemirror/state';

/** The indexed lines of a text. */
export interface LineIndex {
  /** The ascending start positions of the lines for which the test holds. */
  readonly starts: readonly number[];
  /**
   * An identity kept while every indexed line keeps its number and its text: what is derived
   * from the indexed lines by line number (paired blocks) holds as long as it does.
   */
  readonly shape: object;
}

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

/** A state field holding the lines for which `test` holds. */
export function lineIndexField(test: (text: string) => boolean): StateField<LineIndex> {
  return StateField.define<LineIndex>({
    create(state) {
      const starts: number[] = [];
      scanLines(state.doc, 1, state.doc.lines, test, starts);
      return { starts, shape: {} };
    },
    update(index, tr) {
      if (!tr.docChanged) {
        return index;
      }
      const before = tr.startState.doc;
      const after = tr.state.doc;
      // Old lines touched by a change, and the new lines that replace them, as line ranges.
      const touchedOld: [number, number][] = [];
      const touchedNew: [number, number][] = [];
      // Whether every change left as many lines as it replaced: the lines after it keep their numbers.
      let sameLineCount = true;
      tr.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
        const [oldFirst, oldLast] = [before.lineAt(fromA), before.lineAt(toA)];
        const [newFirst, newLast] = [after.lineAt(fromB).number, after.lineAt(toB).number];
        touchedOld.push([oldFirst.from, oldLast.to]);
        touchedNew.push([newFirst, newLast]);
        sameLineCount &&= oldLast.number - oldFirst.number === newLast - newFirst;
      });
      const kept: number[] = [];
      let range = 0;
      for (const start of index.starts) {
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
        const untouched = kept.length === index.starts.length && sameLineCount;
        return { starts: kept, shape: untouched ? index.shape : {} };
      }
      return { starts: [...new Set([...kept, ...fresh])].sort((a, b) => a - b), shape: {} };
    },
  });
}

const lineNumbersByShape = new WeakMap<object, readonly number[]>();

/** The 1-based line numbers of the indexed lines, worked out once per shape. */
export function indexedLineNumbers(doc: Text, index: LineIndex): readonly number[] {
  let numbers = lineNumbersByShape.get(index.shape);
  if (!numbers) {
    numbers = index.starts.map((start) => doc.lineAt(start).number);
    lineNumbersByShape.set(index.shape, numbers);
  }
  return numbers;
}

/**
 * What `derive` makes of a state's indexed lines, made once per shape of the index: `derive` must
 * read no more of the text than the indexed lines' numbers and texts.
 */
export function derivedFromIndex<T>(field: StateField<LineIndex>, derive: (doc: Text, lines: readonly number[]) => T): (state: EditorState) => T | null {
  const byShape = new WeakMap<object, T>();
  return (state) => {
    const index = state.field(field, false);
    if (!index) {
      return null;
    }
    if (!byShape.has(index.shape)) {
      byShape.set(index.shape, derive(state.doc, indexedLineNumbers(state.doc, index)));
    }
    return byShape.get(index.shape) as T;
  };
}
