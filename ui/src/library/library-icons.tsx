// The library's icon set for notes, notebooks and callouts: ids, labels, groups and artwork.
import type { ReactElement } from 'react';
import { t } from '../i18n';

export type LibraryIconGroup = 'folder' | 'note' | 'mark';

export interface LibraryIconDef {
  id: string;
  /** Chinese source text of the label; show it through `libraryIconLabel`. */
  label: string;
  group: LibraryIconGroup;
  /** The picture's shapes on a 24 × 24 grid. */
  art: ReactElement;
}

// One folder shape for every colour: the back with its tab, a highlight on the tab, the front face.
function folderArt(front: string, tab: string, back: string, faded = false): ReactElement {
  return (
    <>
      <path
        d="M2.5 6.25A2.25 2.25 0 0 1 4.75 4h4.38c.6 0 1.17.24 1.6.66l1.47 1.44h7.05a2.25 2.25 0 0 1 2.25 2.25v9.4A2.25 2.25 0 0 1 19.25 20H4.75a2.25 2.25 0 0 1-2.25-2.25Z"
        fill={back}
        opacity={faded ? 0.45 : undefined}
      />
      <rect x="4.25" y="5.1" width="5.6" height="1.3" rx="0.65" fill={tab} opacity={faded ? 0.75 : undefined} />
      <path
        d="M2.5 9.6a1.85 1.85 0 0 1 1.85-1.85h15.3a1.85 1.85 0 0 1 1.85 1.85v8.15A2.25 2.25 0 0 1 19.25 20H4.75a2.25 2.25 0 0 1-2.25-2.25Z"
        fill={front}
        opacity={faded ? 0.8 : undefined}
      />
    </>
  );
}

const line = { fill: 'none', strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

/** The whole set in display order. */
export const LIBRARY_ICONS: readonly LibraryIconDef[] = [
  { id: 'folder', label: '文件夹', group: 'folder', art: folderArt('currentColor', 'currentColor', 'currentColor', true) },
  { id: 'folder-blue', label: '蓝文件夹', group: 'folder', art: folderArt('#5B9DFF', '#3B82F6', '#2563EB') },
  { id: 'folder-green', label: '绿文件夹', group: 'folder', art: folderArt('#4ADE80', '#22C55E', '#16A34A') },
  { id: 'folder-orange', label: '橙文件夹', group: 'folder', art: folderArt('#FB923C', '#F97316', '#EA580C') },
  { id: 'folder-purple', label: '紫文件夹', group: 'folder', art: folderArt('#C084FC', '#A855F7', '#9333EA') },
  { id: 'folder-pink', label: '粉文件夹', group: 'folder', art: folderArt('#F9A8D4', '#EC4899', '#DB2777') },
  { id: 'folder-teal', label: '青文件夹', group: 'folder', art: folderArt('#5EEAD4', '#14B8A6', '#0D9488') },
  {
    id: 'document',
    label: '文档',
    group: 'note',
    art: (
      <>
        <path
          d="M6.5 2.75h7.25l4.75 4.75v12.25a1.5 1.5 0 0 1-1.5 1.5H6.5A1.5 1.5 0 0 1 5 19.75V4.25a1.5 1.5 0 0 1 1.5-1.5Z"
          fill="#F8FAFC"
          stroke="#94A3B8"
          strokeWidth="1.2"
        />
        <path d="M13.75 2.75V6a1.5 1.5 0 0 0 1.5 1.5h3.25" fill="#E2E8F0" stroke="#94A3B8" strokeWidth="1.2" strokeLinejoin="round" />
        <path d="M8 11h7M8 14h7M8 17h4.5" stroke="#3B82F6" strokeWidth="1.4" {...line} />
      </>
    ),
  },
  {
    id: 'book',
    label: '书本',
    group: 'note',
    art: (
      <>
        <rect x="5" y="3" width="14" height="16" rx="1.75" fill="#3B82F6" />
        <path d="M6.75 18.25H19V21H6.75a1.38 1.38 0 0 1 0-2.75Z" fill="#F8FAFC" stroke="#2563EB" strokeWidth="1" />
        <rect x="5" y="3" width="2.75" height="16" rx="1.2" fill="#1D4ED8" />
        <rect x="10.25" y="7" width="6" height="1.8" rx="0.9" fill="#BFDBFE" />
      </>
    ),
  },
  {
    id: 'notebook',
    label: '笔记本',
    group: 'note',
    art: (
      <>
        <rect x="6" y="3" width="13.5" height="18" rx="2" fill="#F59E0B" />
        <rect x="6" y="3" width="3.25" height="18" rx="1.5" fill="#D97706" />
        <rect x="11.25" y="6.75" width="5.75" height="3.25" rx="0.8" fill="#FEF3C7" />
        <path d="M4.5 7.5h3M4.5 12h3M4.5 16.5h3" stroke="#475569" strokeWidth="1.6" {...line} />
      </>
    ),
  },
  {
    id: 'memo',
    label: '便笺',
    group: 'note',
    art: (
      <>
        <path d="M4.5 5.5A1.5 1.5 0 0 1 6 4h12a1.5 1.5 0 0 1 1.5 1.5V15l-5 5H6a1.5 1.5 0 0 1-1.5-1.5Z" fill="#FDE68A" />
        <path d="M19.5 15H16a1.5 1.5 0 0 0-1.5 1.5V20Z" fill="#F59E0B" />
        <path d="M8 9h8M8 12.5h5.5" stroke="#B45309" strokeWidth="1.4" {...line} />
      </>
    ),
  },
  {
    id: 'star',
    label: '星星',
    group: 'mark',
    art: (
      <path
        d="M10.79 3.21c.45-1.08 1.97-1.08 2.42 0l2.08 5 5.4.43c1.16.1 1.63 1.55.75 2.3l-4.11 3.52 1.26 5.27c.27 1.14-.96 2.03-1.96 1.42L12 18.35l-4.62 2.82c-1 .61-2.23-.29-1.96-1.42l1.26-5.27-4.12-3.52c-.88-.76-.41-2.2.75-2.3l5.4-.43 2.08-5Z"
        fill="#FBBF24"
        stroke="#F59E0B"
        strokeWidth="1"
        strokeLinejoin="round"
      />
    ),
  },
  {
    id: 'heart',
    label: '爱心',
    group: 'mark',
    art: (
      <>
        <path
          d="M12 20.6c-.13 0-.25-.03-.36-.09-2.1-1.2-9.39-5.67-9.39-12.26C2.25 5.32 4.71 3 7.69 3A5.5 5.5 0 0 1 12 5.05 5.5 5.5 0 0 1 16.31 3c2.98 0 5.44 2.32 5.44 5.25 0 6.59-7.29 11.06-9.39 12.26-.11.06-.23.09-.36.09Z"
          fill="#F43F5E"
        />
        <path d="M5.5 8.25A2.4 2.4 0 0 1 7.75 5.75" stroke="#FDA4AF" strokeWidth="1.4" {...line} />
      </>
    ),
  },
  {
    id: 'lightbulb',
    label: '灵感',
    group: 'mark',
    art: (
      <>
        <path
          d="M12 2.75a6.25 6.25 0 0 0-3.75 11.25c.6.45 1 1.15 1 1.9v.35h5.5v-.35c0-.75.4-1.45 1-1.9A6.25 6.25 0 0 0 12 2.75Z"
          fill="#FDE047"
          stroke="#EAB308"
          strokeWidth="1"
        />
        <path d="M10.5 12.75 12 10.25l1.5 2.5" stroke="#CA8A04" strokeWidth="1.1" {...line} />
        <path d="M8.9 7a3.6 3.6 0 0 1 2.1-1.9" stroke="#FEF9C3" strokeWidth="1.2" {...line} />
        <rect x="9.25" y="16.75" width="5.5" height="2" rx="0.6" fill="#94A3B8" />
        <rect x="10" y="19.25" width="4" height="1.75" rx="0.8" fill="#64748B" />
      </>
    ),
  },
  {
    id: 'rocket',
    label: '火箭',
    group: 'mark',
    art: (
      <>
        <path d="M9.75 15.5h4.5c0 2.4-1 4.3-2.25 6-1.25-1.7-2.25-3.6-2.25-6Z" fill="#F97316" />
        <path d="M11 15.5h2c0 1.3-.4 2.5-1 3.5-.6-1-1-2.2-1-3.5Z" fill="#FACC15" />
        <path d="M8 12.5 5.25 15.5v2.25L8 16.25ZM16 12.5l2.75 3v2.25L16 16.25Z" fill="#EF4444" />
        <path d="M12 2.5c2.6 1.9 4 4.9 4 8.5v4.5H8V11c0-3.6 1.4-6.6 4-8.5Z" fill="#E2E8F0" stroke="#94A3B8" strokeWidth="1" />
        <path d="M12 2.5c1.05.77 1.9 1.7 2.55 2.8h-5.1A9.6 9.6 0 0 1 12 2.5Z" fill="#EF4444" />
        <circle cx="12" cy="9.75" r="1.9" fill="#38BDF8" stroke="#0284C7" strokeWidth="1" />
      </>
    ),
  },
  {
    id: 'leaf',
    label: '叶子',
    group: 'mark',
    art: (
      <>
        <path d="M4.5 19.5C4.5 10.5 10.5 4.5 20 4c.3 9.5-5.5 15.5-15.5 15.5Z" fill="#22C55E" />
        <path d="M4.5 19.5c3-4.5 6.75-8.25 11.5-11.25M9.75 14.25h3.75M12.5 11.5l.25-3" stroke="#15803D" strokeWidth="1.3" {...line} />
      </>
    ),
  },
  {
    id: 'flame',
    label: '火焰',
    group: 'mark',
    art: (
      <>
        <path
          d="M12 2.5c.6 3.2 3.4 4.9 5 7.8 2.2 4 .2 10.95-5 10.95S4.8 17.6 6.4 13.2c.5 1.3 1.4 2.1 2.5 2.3C8.4 10.8 10 5.6 12 2.5Z"
          fill="#F97316"
        />
        <path
          d="M12.2 11c.4 1.8 2.6 2.9 2.6 5.4a2.8 2.8 0 0 1-5.6 0c0-1 .4-1.8 1-2.4.3.8.7 1.2 1.2 1.3-.3-1.6.1-3.1.8-4.3Z"
          fill="#FACC15"
        />
      </>
    ),
  },
  {
    id: 'music',
    label: '音乐',
    group: 'mark',
    art: (
      <>
        <path d="M9 17.5V6.25L19 4v11.25" stroke="#7C3AED" strokeWidth="1.8" {...line} />
        <path d="M9 6.25 19 4v3L9 9.25Z" fill="#7C3AED" />
        <ellipse cx="6.75" cy="17.75" rx="2.75" ry="2.25" fill="#8B5CF6" />
        <ellipse cx="16.75" cy="15.5" rx="2.75" ry="2.25" fill="#8B5CF6" />
      </>
    ),
  },
  {
    id: 'camera',
    label: '相机',
    group: 'mark',
    art: (
      <>
        <path d="M8 7.25l1.2-2.35A1.5 1.5 0 0 1 10.55 4h2.9a1.5 1.5 0 0 1 1.35.9L16 7.25Z" fill="#334155" />
        <rect x="2.75" y="7" width="18.5" height="13" rx="2.5" fill="#475569" />
        <circle cx="12" cy="13.5" r="4.25" fill="#E2E8F0" />
        <circle cx="12" cy="13.5" r="2.75" fill="#38BDF8" />
        <circle cx="11" cy="12.5" r="0.8" fill="#E0F2FE" />
        <rect x="17" y="8.75" width="2.5" height="1.5" rx="0.6" fill="#FBBF24" />
      </>
    ),
  },
  {
    id: 'code',
    label: '代码',
    group: 'mark',
    art: (
      <>
        <rect x="2.75" y="4" width="18.5" height="16" rx="3" fill="#1E293B" stroke="#475569" strokeWidth="0.8" />
        <path d="M8.5 9.5 6 12l2.5 2.5M15.5 9.5 18 12l-2.5 2.5" stroke="#38BDF8" strokeWidth="1.7" {...line} />
        <path d="m13 8.5-2 7" stroke="#A78BFA" strokeWidth="1.7" {...line} />
      </>
    ),
  },
  {
    id: 'brain',
    label: '思维',
    group: 'mark',
    art: (
      <>
        <path d="M12 5.2a3.4 3.4 0 0 0-5.9 1.7A3.3 3.3 0 0 0 4 12a3.4 3.4 0 0 0 2.3 5.1 3.4 3.4 0 0 0 5.7 1.7Z" fill="#F9A8D4" />
        <path d="M12 5.2a3.4 3.4 0 0 1 5.9 1.7A3.3 3.3 0 0 1 20 12a3.4 3.4 0 0 1-2.3 5.1 3.4 3.4 0 0 1-5.7 1.7Z" fill="#F472B6" />
        <path
          d="M12 5.2v13.6M8.5 9.5c1 0 1.75.75 1.75 1.75M7.25 14c1.1-.2 2 .4 2.4 1.3M15.5 9.5c-1 0-1.75.75-1.75 1.75M16.75 14c-1.1-.2-2 .4-2.4 1.3"
          stroke="#BE185D"
          strokeWidth="1.1"
          {...line}
        />
      </>
    ),
  },
  {
    id: 'sparkles',
    label: '闪光',
    group: 'mark',
    art: (
      <>
        <path d="M10 3.5c.5 3.6 2.4 5.5 6 6-3.6.5-5.5 2.4-6 6-.5-3.6-2.4-5.5-6-6 3.6-.5 5.5-2.4 6-6Z" fill="#FACC15" />
        <path d="M17.5 13c.25 1.8 1.2 2.75 3 3-1.8.25-2.75 1.2-3 3-.25-1.8-1.2-2.75-3-3 1.8-.25 2.75-1.2 3-3Z" fill="#F59E0B" />
        <path
          d="M18 2.75c.15 1.05.7 1.6 1.75 1.75-1.05.15-1.6.7-1.75 1.75-.15-1.05-.7-1.6-1.75-1.75 1.05-.15 1.6-.7 1.75-1.75Z"
          fill="#FBBF24"
        />
      </>
    ),
  },
  {
    id: 'bookmark',
    label: '书签',
    group: 'mark',
    art: (
      <>
        <path d="M6.5 4.25A1.75 1.75 0 0 1 8.25 2.5h7.5a1.75 1.75 0 0 1 1.75 1.75V21l-5.5-3.75L6.5 21Z" fill="#EF4444" />
        <path d="M9 2.5h2v8.5l-1-.7-1 .7Z" fill="#FCA5A5" />
      </>
    ),
  },
  {
    id: 'pin',
    label: '图钉',
    group: 'mark',
    art: (
      <>
        <path d="M12 12.75V21" stroke="#64748B" strokeWidth="1.6" {...line} />
        <path d="M8.75 3.5h6.5l-.9 4.25 2.9 3.5v1.5H6.75v-1.5l2.9-3.5Z" fill="#EF4444" />
        <rect x="8.25" y="2.75" width="7.5" height="1.75" rx="0.85" fill="#DC2626" />
      </>
    ),
  },
  {
    id: 'coffee',
    label: '咖啡',
    group: 'mark',
    art: (
      <>
        <path d="M8.5 3.5c-.8.9-.8 1.8 0 2.7M12.5 3.5c-.8.9-.8 1.8 0 2.7" stroke="#94A3B8" strokeWidth="1.3" {...line} />
        <path d="M16.5 11h1.25a2.25 2.25 0 0 1 0 4.5H16.2" stroke="#A8A29E" strokeWidth="1.6" {...line} />
        <path d="M4.5 9h12v5.75A5.25 5.25 0 0 1 11.25 20h-1.5A5.25 5.25 0 0 1 4.5 14.75Z" fill="#F5F5F4" stroke="#A8A29E" strokeWidth="1" />
        <path d="M4.6 12.25h11.8" stroke="#D97706" strokeWidth="1.4" />
        <path d="M3.5 21h15" stroke="#A8A29E" strokeWidth="1.4" {...line} />
      </>
    ),
  },
];

const BY_ID: ReadonlyMap<string, LibraryIconDef> = new Map(LIBRARY_ICONS.map((icon) => [icon.id, icon]));

/** The icon of the set with this exact id, or undefined. */
export function findLibraryIcon(id: string): LibraryIconDef | undefined {
  return BY_ID.get(id);
}

/** The icon's label in the interface language. */
export function libraryIconLabel(icon: LibraryIconDef): string {
  return t(icon.label);
}
