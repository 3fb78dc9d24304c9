// While the window saves before closing, nothing the user does may change a draft: every kind of
// input is stopped on its way down, before it reaches any element.

/** Keyboard, text input, paste, drop and pointer presses (with the clicks they lead to). */
export const BLOCKED_INPUT_EVENTS: readonly string[] = [
  'keydown',
  'keypress',
  'keyup',
  'beforeinput',
  'input',
  'paste',
  'drop',
  'pointerdown',
  'mousedown',
  'touchstart',
  'click',
  'auxclick',
  'dblclick',
  'contextmenu',
];

function stop(event: Event): void {
  event.preventDefault();
  event.stopImmediatePropagation();
}

/** Blocks user input at `target` in the capture phase; returns the function that lifts the block. */
export function blockUserInput(target: EventTarget): () => void {
  for (const type of BLOCKED_INPUT_EVENTS) {
    target.addEventListener(type, stop, { capture: true });
  }
  return () => {
    for (const type of BLOCKED_INPUT_EVENTS) {
      target.removeEventListener(type, stop, { capture: true });
    }
  };
}
