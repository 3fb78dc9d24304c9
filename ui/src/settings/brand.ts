// The workspace identity (name and logo shown at the top of the sidebar), kept in local storage
// as one JSON object. Reading falls back to the defaults; changing checks and refuses.
import type { PrefStorage } from './prefs';

export const BRAND_KEY = 'tarnwick-editor.brand';
export const DEFAULT_BRAND_NAME = 'TarnwickEditor';
/** The stored value that stands for the built-in logo. */
export const BUILT_IN_LOGO = '/logo.png';
export const BRAND_NAME_MAX = 32;
const LOGO_MAX_LENGTH = 500_000;
const PNG_DATA_URL = /^data:image\/png;base64,[A-Za-z0-9+/]+={0,2}$/;
const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f]/g;

export interface Brand {
  name: string;
  /** A base-64 PNG data URL, or the built-in logo. */
  logo: string;
}

export const DEFAULT_BRAND: Brand = { name: DEFAULT_BRAND_NAME, logo: BUILT_IN_LOGO };

/** Characters are counted by code point, so that a name is never cut inside one. */
function characters(text: string): string[] {
  return Array.from(text);
}

/** Whether the logo may be shown: a base-64 PNG data URL shorter than 500,000 characters. */
export function isUploadedLogo(logo: string): boolean {
  return logo.length < LOGO_MAX_LENGTH && PNG_DATA_URL.test(logo);
}

export function readBrand(storage: Pick<PrefStorage, 'getItem'> | null): Brand {
  let stored: unknown;
  try {
    stored = JSON.parse(storage?.getItem(BRAND_KEY) ?? 'null');
  } catch {
    return DEFAULT_BRAND;
  }
  if (typeof stored !== 'object' || stored === null) {
    return DEFAULT_BRAND;
  }
  const { name, logo } = stored as Record<string, unknown>;
  return {
    name: typeof name === 'string' && name.trim() !== '' ? characters(name.trim()).slice(0, BRAND_NAME_MAX).join('') : DEFAULT_BRAND_NAME,
    logo: typeof logo === 'string' && isUploadedLogo(logo) ? logo : BUILT_IN_LOGO,
  };
}

/** The current identity with the given fields changed; throws the refusal for a bad name or logo. */
export function changedBrand(current: Brand, change: Partial<Brand>): Brand {
  const next = { ...current, ...change };
  const name = next.name.replace(CONTROL_CHARACTERS, '').trim();
  const length = characters(name).length;
  if (length === 0 || length > BRAND_NAME_MAX) {
    throw new Error('名称需要 1–32 个字符');
  }
  if (next.logo !== BUILT_IN_LOGO && !isUploadedLogo(next.logo)) {
    throw new Error('Logo 图片无效或过大');
  }
  return { name, logo: next.logo };
}

/** Stores the identity; throws when storing fails. */
export function writeBrand(storage: Pick<PrefStorage, 'setItem'>, brand: Brand): void {
  storage.setItem(BRAND_KEY, JSON.stringify(brand));
}
