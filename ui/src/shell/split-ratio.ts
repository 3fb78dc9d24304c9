// The split divider: the ratio a drag or a key press asks for (the store clamps it).

/** The ratio after the pointer travelled `travel` px across a container `size` px long. */
export function draggedRatio(startRatio: number, travel: number, size: number): number {
  return size > 0 ? startRatio + travel / size : startRatio;
}

/** Arrow keys move the divider by this share of the container. */
export const RATIO_KEY_STEP = 0.05;
