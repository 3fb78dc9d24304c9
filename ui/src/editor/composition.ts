// Input-method composition: decorations must not change around the caret while a composition
// runs, and anything waiting for its end (external updates, reports) runs once it is over.
import { StateEffect } from '@codemirror/state';
import { EditorView, ViewPlugin } from '@codemirror/view';

/** Dispatched once a composition has ended, so that deferred work and stale decorations catch up. */
export const compositionEnded = StateEffect.define<null>();

const waiting = new WeakMap<EditorView, (() => void)[]>();

/** Runs `task` now, or after the current composition when one is running. */
export function afterComposition(view: EditorView, task: () => void): void {
  if (!view.composing) {
    task();
    return;
  }
  const tasks = waiting.get(view) ?? [];
  tasks.push(task);
  waiting.set(view, tasks);
}

/**
 * Watches composition ends. The engine may still be finishing the composition when the event
 * arrives (WebKit sends `compositionend` before the last input), so this waits until it is done.
 */
export const compositionWatcher = ViewPlugin.fromClass(
  class {
    private timer = 0;

    constructor(readonly view: EditorView) {}

    settle(): void {
      window.clearTimeout(this.timer);
      this.timer = window.setTimeout(() => {
        if (this.view.composing) {
          this.settle();
          return;
        }
        // Deferred work (external updates) first, then the report of the committed text.
        const tasks = waiting.get(this.view) ?? [];
        waiting.delete(this.view);
        for (const task of tasks) {
          task();
        }
        this.view.dispatch({ effects: compositionEnded.of(null) });
      }, 20);
    }

    destroy(): void {
      window.clearTimeout(this.timer);
      waiting.delete(this.view);
    }
  },
  {
    eventHandlers: {
      compositionend() {
        this.settle();
      },
    },
  },
);
