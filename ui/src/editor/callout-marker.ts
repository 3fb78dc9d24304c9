// The callout marker on a quote's first line: `>` + optional blank + `[!note` + `:`-parameters + `]`.
import { calloutColor } from '../format/insert';
import { CALLOUT_ICON_FALLBACK } from '../library/icon-resolve';

const MARKER = /^([ \t]*>[ \t]?)\[!note((?::[^\]\n]*)?)\]/;
const HEX_COLOR = /^#[0-9a-fA-F]{3,8}$/;

export interface CalloutMarker {
  /** Offsets into the line: the marker's `[` and `]` end, and where the callout's text starts. */
  markerFrom: number;
  markerTo: number;
  textFrom: number;
  color: string;
  /** The icon value as written, or the callout fallback. */
  icon: string;
  /** The rest of the line: the first line of the callout's text. */
  text: string;
}

/** The callout marker of a line, or null. */
export function parseCalloutMarker(lineText: string): CalloutMarker | null {
  const match = MARKER.exec(lineText);
  if (!match) {
    return null;
  }
  const params = match[2]!.split(':').slice(1).map((param) => param.trim());
  const color = params.find((param) => HEX_COLOR.test(param));
  const icon = params.find((param) => param !== '' && !HEX_COLOR.test(param));
  const markerTo = match[0].length;
  const textFrom = markerTo + /^[ \t]*/.exec(lineText.slice(markerTo))![0].length;
  return {
    markerFrom: match[1]!.length,
    markerTo,
    textFrom,
    color: color ?? calloutColor(null),
    icon: icon ?? CALLOUT_ICON_FALLBACK,
    text: lineText.slice(textFrom),
  };
}

/** The marker written for a colour and icon; the colour is validated. */
export function calloutMarkerText(color: string, icon: string): string {
  return `[!note:${calloutColor(color)}:${icon}]`;
}
