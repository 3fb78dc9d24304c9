// The interface's line icons, addressed by symbolic name so that views never import glyphs.
import type { ComponentType, CSSProperties, SVGProps } from 'react';
import {
  ArrowPathIcon,
  ArrowUpTrayIcon,
  Bars3Icon,
  CheckCircleIcon,
  ChevronDownIcon,
  ChevronLeftIcon,
  ChevronRightIcon,
  Cog6ToothIcon,
  DocumentTextIcon,
  EllipsisHorizontalIcon,
  FolderIcon,
  HomeIcon,
  LightBulbIcon,
  MagnifyingGlassIcon,
  PencilSquareIcon,
  PlusIcon,
  QueueListIcon,
  TrashIcon,
  XMarkIcon,
} from '@heroicons/react/24/outline';

type Glyph = ComponentType<SVGProps<SVGSVGElement>>;

// Glyphs the outline set lacks, drawn on the same 24 × 24 grid with the same round joins.
function outline(d: string): Glyph {
  return function OutlineGlyph(props: SVGProps<SVGSVGElement>) {
    return (
      <svg xmlns="http://www.w3.org/2000/svg" fill="none" viewBox="0 0 24 24" stroke="currentColor" {...props}>
        <path strokeLinecap="round" strokeLinejoin="round" d={d} />
      </svg>
    );
  };
}

const PushPinIcon = outline('M9 3.75h6M10.25 3.75v5.5L7 13.25h10l-3.25-4V3.75M12 13.25v7');
const SidebarLeftIcon = outline(
  'M5.25 4.5h13.5a2.25 2.25 0 0 1 2.25 2.25v10.5a2.25 2.25 0 0 1-2.25 2.25H5.25A2.25 2.25 0 0 1 3 17.25V6.75A2.25 2.25 0 0 1 5.25 4.5ZM9.5 4.5v15M5.5 8h1.75M5.5 11h1.75',
);
const SidebarRightIcon = outline(
  'M5.25 4.5h13.5a2.25 2.25 0 0 1 2.25 2.25v10.5a2.25 2.25 0 0 1-2.25 2.25H5.25A2.25 2.25 0 0 1 3 17.25V6.75A2.25 2.25 0 0 1 5.25 4.5ZM14.5 4.5v15M16.75 8h1.75M16.75 11h1.75',
);

const GLYPHS = {
  'arrow-path': ArrowPathIcon,
  'bars-3': Bars3Icon,
  'check-circle': CheckCircleIcon,
  'chevron-down': ChevronDownIcon,
  'chevron-left': ChevronLeftIcon,
  'chevron-right': ChevronRightIcon,
  'cog-6-tooth': Cog6ToothIcon,
  'document-text': DocumentTextIcon,
  'ellipsis-horizontal': EllipsisHorizontalIcon,
  folder: FolderIcon,
  home: HomeIcon,
  'light-bulb': LightBulbIcon,
  'magnifying-glass': MagnifyingGlassIcon,
  'pencil-square': PencilSquareIcon,
  pin: PushPinIcon,
  plus: PlusIcon,
  'queue-list': QueueListIcon,
  'sidebar-left': SidebarLeftIcon,
  'sidebar-right': SidebarRightIcon,
  trash: TrashIcon,
  upload: ArrowUpTrayIcon,
  'x-mark': XMarkIcon,
} satisfies Record<string, Glyph>;

export type IconName = keyof typeof GLYPHS;

export interface IconProps {
  name: IconName;
  size?: number | undefined;
  className?: string | undefined;
  style?: CSSProperties | undefined;
  title?: string | undefined;
}

/** A `tw-icon` span of `size` px holding the named line icon; labelled only when `title` is given. */
export function Icon({ name, size = 16, className, style, title }: IconProps) {
  const Glyph = GLYPHS[name];
  const label = title ? { role: 'img', 'aria-label': title, title } : { 'aria-hidden': true };
  return (
    <span
      className={className ? `tw-icon ${className}` : 'tw-icon'}
      style={{ width: size, height: size, ...style }}
      {...label}
    >
      <Glyph width={size} height={size} strokeWidth={1.8} aria-hidden="true" focusable="false" />
    </span>
  );
}
