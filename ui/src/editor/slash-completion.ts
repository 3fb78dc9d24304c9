// The slash-command completion: typing `/` at the start of a line or after a blank offers the
// slash commands, filtered by what follows it, in their table's order.
import type { Completion, CompletionContext, CompletionResult } from '@codemirror/autocomplete';
import { Facet } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { insertCallout } from '../format/insert';
import { runFormat } from './format-dispatch';
import { interfaceLanguage } from './phrases';
import { filterSlashEntries, type SlashEntry, slashText } from './slash-table';

/** Receives the slash actions the editor does not perform itself (`image`). */
export const slashActionHandler = Facet.define<(action: 'image') => void, ((action: 'image') => void) | null>({
  combine: (values) => values[values.length - 1] ?? null,
});

const slashCompletions = new WeakSet<Completion>();

/** The option class of slash entries (other completions keep CodeMirror's own look). */
export function slashOptionClass(completion: Completion): string {
  return slashCompletions.has(completion) ? 'tw-cm-slash-option' : '';
}

function perform(view: EditorView, entry: SlashEntry, from: number, to: number): void {
  const action = entry.action;
  if (action.kind === 'text') {
    const text = action.text(interfaceLanguage());
    view.dispatch({
      changes: { from, to, insert: text },
      selection: { anchor: from + action.caret(text) },
      scrollIntoView: true,
      userEvent: 'input.complete',
    });
    return;
  }
  view.dispatch({ changes: { from, to }, selection: { anchor: from }, userEvent: 'delete' });
  if (action.kind === 'todo') {
    runFormat(view, { type: 'todo' });
  } else if (action.kind === 'callout') {
    view.dispatch({ ...insertCallout(view.state), userEvent: 'input' });
  } else {
    view.state.facet(slashActionHandler)?.('image');
  }
}

/** Offers the entries while the text before the caret is `/` and non-blank characters after a blank or line start. */
export function slashSource(context: CompletionContext): CompletionResult | null {
  const match = context.matchBefore(/\/\S*$/);
  if (!match) {
    return null;
  }
  const before = match.from > 0 ? context.state.sliceDoc(match.from - 1, match.from) : '';
  if (before !== '' && before !== '\n' && before !== ' ' && before !== '\t') {
    return null;
  }
  const language = interfaceLanguage();
  const options = filterSlashEntries(match.text.slice(1), language).map((entry) => {
    const completion: Completion = {
      label: slashText(entry.label, language),
      detail: slashText(entry.detail, language),
      apply: (view, _completion, from, to) => perform(view, entry, from, to),
    };
    slashCompletions.add(completion);
    return completion;
  });
  if (options.length === 0) {
    return null;
  }
  return { from: match.from, options, filter: false };
}
