// The icon button that stands for a callout's marker (and its default title).
import { type EditorView, WidgetType } from '@codemirror/view';
import { createRoot, type Root } from 'react-dom/client';
import { t } from '../i18n';
import { CALLOUT_ICON_FALLBACK, resolveLibraryIcon } from '../library/icon-resolve';
import { LibraryIcon } from '../library/LibraryIcon';
import { calloutMarkerText, parseCalloutMarker } from './callout-marker';
import { toggleCalloutPopover } from './callout-popover';

const roots = new WeakMap<HTMLElement, Root>();

export class CalloutHeadWidget extends WidgetType {
  constructor(
    readonly icon: string,
    readonly color: string,
    readonly readOnly: boolean,
  ) {
    super();
  }

  override eq(other: CalloutHeadWidget): boolean {
    return other.icon === this.icon && other.color === this.color && other.readOnly === this.readOnly;
  }

  toDOM(view: EditorView): HTMLElement {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'cm-lp-callout-head-widget';
    button.setAttribute('aria-label', t('选择高亮块图标'));
    button.title = t('选择高亮块图标');
    button.disabled = this.readOnly;
    const root = createRoot(button);
    root.render(<LibraryIcon value={this.icon} fallback={CALLOUT_ICON_FALLBACK} size={18} className="cm-lp-callout-head-widget__icon" />);
    roots.set(button, root);
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const current = resolveLibraryIcon(this.icon, CALLOUT_ICON_FALLBACK).id;
      toggleCalloutPopover(button, current, (id) => this.rewrite(view, button, id));
    });
    return button;
  }

  override destroy(dom: HTMLElement): void {
    const root = roots.get(dom);
    if (root) {
      roots.delete(dom);
      // Unmounting while React renders is refused; the widget may go during a render.
      queueMicrotask(() => root.unmount());
    }
  }

  override ignoreEvent(): boolean {
    return true;
  }

  private rewrite(view: EditorView, dom: HTMLElement, icon: string): void {
    if (view.state.readOnly) {
      return;
    }
    const line = view.state.doc.lineAt(view.posAtDOM(dom));
    const marker = parseCalloutMarker(line.text);
    if (!marker) {
      return;
    }
    view.dispatch({
      changes: { from: line.from + marker.markerFrom, to: line.from + marker.markerTo, insert: calloutMarkerText(marker.color, icon) },
      userEvent: 'input',
    });
  }
}
