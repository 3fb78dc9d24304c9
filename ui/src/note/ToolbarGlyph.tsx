// The glyph of a toolbar button: a named icon, a letter (B, I, U, S, A with a colour bar) or a
// list mark drawn on the icons' 24 × 24 grid with the same stroke.
import { Icon } from '../shell/Icon';
import type { ToolbarGlyph as Glyph } from './toolbar-items';

const LIST_PATHS = {
  ul: 'M9 6.75h11.25M9 12h11.25M9 17.25h11.25M4.5 6.75h.01M4.5 12h.01M4.5 17.25h.01',
  ol: 'M9.5 6.75h10.75M9.5 12h10.75M9.5 17.25h10.75M4 5.25l1.25-.75v4.25M3.75 14.75c.3-.55.85-.9 1.45-.9.7 0 1.3.5 1.3 1.15 0 1-2.75 1.85-2.75 3.25h2.75',
};

export function ToolbarGlyph({ glyph }: { glyph: Glyph }) {
  if ('icon' in glyph) {
    return <Icon name={glyph.icon} size={16} />;
  }
  if ('list' in glyph) {
    return (
      <span className="tw-icon" style={{ width: 16, height: 16 }} aria-hidden="true">
        <svg width={16} height={16} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={1.8} focusable="false">
          <path strokeLinecap="round" strokeLinejoin="round" d={LIST_PATHS[glyph.list]} />
        </svg>
      </span>
    );
  }
  return (
    <span className={'tw-md-tb__glyph ' + glyph.className} aria-hidden="true">
      {glyph.letter}
      {glyph.className === 'is-mark' || glyph.className === 'is-color' ? (
        <span className="tw-md-tb__bar" style={glyph.bar ? { background: glyph.bar } : undefined} />
      ) : null}
    </span>
  );
}
