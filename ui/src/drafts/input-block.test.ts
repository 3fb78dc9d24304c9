import { describe, expect, it, vi } from 'vitest';
import { blockUserInput } from './input-block';

// Records which event types got a capture-phase listener.
class RecordingTarget extends EventTarget {
  readonly captured = new Set<string>();

  override addEventListener(type: string, listener: EventListenerOrEventListenerObject | null, options?: AddEventListenerOptions | boolean): void {
    if (typeof options === 'object' && options.capture === true) {
      this.captured.add(type);
    }
    super.addEventListener(type, listener, options);
  }
}

describe('blockUserInput', () => {
  it.each(['keydown', 'beforeinput', 'paste', 'drop', 'pointerdown', 'mousedown', 'click'])(
    'stops %s in the capture phase, with its default prevented, until lifted',
    (type) => {
      const target = new RecordingTarget();
      const lift = blockUserInput(target);
      const reached = vi.fn();
      target.addEventListener(type, reached);
      const blocked = new Event(type, { cancelable: true });
      target.dispatchEvent(blocked);
      expect(target.captured.has(type)).toBe(true);
      expect(blocked.defaultPrevented).toBe(true);
      expect(reached).not.toHaveBeenCalled();
      lift();
      target.dispatchEvent(new Event(type, { cancelable: true }));
      expect(reached).toHaveBeenCalledTimes(1);
    },
  );
});
