// Where a context menu or submenu goes so that it stays inside the viewport.

/** Distance kept between a menu and the viewport's edges. */
export const MENU_MARGIN = 8;
/** Gap between a submenu and the item that opened it. */
export const SUBMENU_GAP = 6;

export interface MenuPlacement {
  x: number;
  y: number;
  /** For a submenu: the left edge of the item that opened it, so that it can open to the left. */
  anchorLeft: number | null;
}

export interface Box {
  width: number;
  height: number;
}

/**
 * Moves a menu drawn at `placement` with the measured `menu` size inside `viewport`: past the
 * right edge it shifts left (a submenu flips to the other side of its item); past the bottom it
 * shifts up; never above or left of the margin.
 */
export function clampMenu(placement: MenuPlacement, menu: Box, viewport: Box): { x: number; y: number } {
  let { x, y } = placement;
  if (x + menu.width > viewport.width - MENU_MARGIN) {
    x =
      placement.anchorLeft === null
        ? Math.max(MENU_MARGIN, viewport.width - menu.width - MENU_MARGIN)
        : Math.max(MENU_MARGIN, placement.anchorLeft - menu.width - SUBMENU_GAP);
  }
  if (y + menu.height > viewport.height - MENU_MARGIN) {
    y = Math.max(MENU_MARGIN, viewport.height - menu.height - MENU_MARGIN);
  }
  return { x, y };
}

/** The first placement of a submenu opened from an item occupying `item`. */
export function submenuPlacement(item: { left: number; right: number; top: number }): MenuPlacement {
  return { x: item.right + SUBMENU_GAP, y: item.top - 4, anchorLeft: item.left };
}
