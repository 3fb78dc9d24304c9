// A colour menu's choices: the plain choice, the swatches and a colour picker; in the "more"
// pop-up only the swatches, as one inline row.
import { useEffect, useRef } from 'react';
import type { ToolbarItem } from './toolbar-items';

type Colors = Extract<ToolbarItem, { kind: 'colors' }>;

interface ColorChoicesProps {
  item: Colors;
  inline: boolean;
  /** Closes the open menu; called before every choice. */
  onDone(): void;
}

export function ColorChoices({ item, inline, onDone }: ColorChoicesProps) {
  const picker = useRef<HTMLInputElement>(null);
  const latest = useRef({ item, onDone });
  latest.current = { item, onDone };

  // The picker applies its colour once, when the user settles on it, not on every move.
  useEffect(() => {
    const input = picker.current;
    if (!input) {
      return;
    }
    const onChange = () => {
      latest.current.onDone();
      latest.current.item.onPick(input.value);
    };
    input.addEventListener('change', onChange);
    return () => input.removeEventListener('change', onChange);
  }, []);

  const choose = (run: () => void) => {
    onDone();
    run();
  };
  const swatches = (
    <div className={inline ? 'tw-md-tb__pop tw-md-tb__pop--colors is-inline' : 'tw-md-tb__swatches'}>
      {item.swatches.map((color) => (
        <button
          key={color}
          type="button"
          role="menuitem"
          className="tw-md-tb__swatch"
          title={color}
          aria-label={color}
          style={{ background: color }}
          onClick={() => choose(() => item.onPick(color))}
        />
      ))}
    </div>
  );
  if (inline) {
    return swatches;
  }
  return (
    <>
      {item.plain && (
        <button type="button" role="menuitem" className="tw-md-tb__swatch-text" onClick={() => choose(item.plain!.onSelect)}>
          <span className="tw-md-tb__swatch-sample" aria-hidden="true">
            A
          </span>
          {item.plain.label}
        </button>
      )}
      {swatches}
      <label className="tw-md-tb__picker" title={item.picker.label}>
        <input ref={picker} type="color" defaultValue={item.picker.initial} aria-label={item.picker.label} />
        <span>{item.picker.label}</span>
      </label>
    </>
  );
}
