// Whether the editor shows the live preview (true) or the plain source; some key and selection
// rules hold only in live mode.
import { Facet } from '@codemirror/state';

export const liveMode = Facet.define<boolean, boolean>({
  combine: (values) => values.some(Boolean),
});
